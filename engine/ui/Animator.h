#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Event.h"

namespace engine {

// One named state of an animator: a clip of `length` seconds (at speed 1) that sets the
// object's animated values through `sample(object, normalizedTime)`, with normalizedTime going
// from 0 to 1 (and on from 0 again for a looping state).
struct AnimatorState {
    struct Marker {
        float normalizedTime = 0.f;
        std::function<void()> action;
    };

    std::string name;
    float length = 1.f;
    bool loop = false;
    // Entered when a non-looping state ends ("" = stay on the last pose).
    std::string next;
    std::function<void(SceneObject& object, float normalizedTime)> sample;
    // Animation events: each runs once per lap when the state's time passes its moment.
    std::vector<Marker> events;
};

enum class AnimatorUpdateMode {
    Normal,       // game time: stands still while the game is paused
    UnscaledTime, // real time: windows animate during a pause
};

// Plays named states on its object, one at a time (a single layer, 0).
class Animator : public Component {
public:
    AnimatorUpdateMode updateMode = AnimatorUpdateMode::Normal;
    float speed = 1.f;
    // Entered when the animator wakes and by rebind() ("" = none).
    std::string defaultState;
    // Restores every animated value to its default; rebind() calls it.
    std::function<void(SceneObject& object)> restoreDefaults;

    // Raised with the state's name when a non-looping state reaches its end (before `next` is
    // entered). Errors of the handlers are logged.
    Event<const std::string&> onStateEnded;

    void addState(AnimatorState state);
    bool hasState(std::string_view name) const;

    // Starts the state at normalizedTime (0 = its beginning) and applies its first pose at once.
    // Only layer 0 (or -1, "the current layer") exists. An unknown state is logged as an error and
    // changes nothing.
    void play(std::string_view state, int layer = 0, float normalizedTime = 0.f);
    // Returns every animated value to its default and the animator to its default state.
    void rebind();

    // "" when no state plays.
    const std::string& currentState() const;
    bool isInState(std::string_view name) const { return currentState() == name; }
    // Time in the current state as a fraction of its length (past 1 only for looping states).
    float normalizedTime() const { return normalizedTime_; }

    // Advances by `dt` seconds (update() does this with the frame's scaled or real delta).
    void advance(float dt);

protected:
    void awake() override;
    void update() override;

private:
    AnimatorState* find(std::string_view name);
    void enter(int index, float normalizedTime);

    std::vector<AnimatorState> states_;
    int current_ = -1;
    float normalizedTime_ = 0.f;
    bool ended_ = false;
};

} // namespace engine

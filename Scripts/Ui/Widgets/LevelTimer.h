#pragma once

#include "Scripts/Aspects/Aspect.h"
#include "Scripts/GameSystem/SingletonSceneInstance.h"

#include "engine/core/Ref.h"
#include "engine/ui/Graphic.h"

#include <cstdint>
#include <optional>
#include <string>

namespace Ui::Widgets {

// Counts a level's time limit down in physics steps (so it stands still in a pause), shows it as
// minutes and seconds, and raises time-up once when it runs out. A level without a limit shows
// "∞" and never runs out; a limit that has run out shows 00:00.
class LevelTimer : public GameSystem::SingletonSceneInstance<LevelTimer> {
public:
    static constexpr const char* INFINITY_LABEL = "\u221E";

    // Comes with the scene's setup.
    engine::Ref<engine::Text> timerLabel;
    // Seconds left; read at the win to pay coins for them.
    Aspects::Aspect<float> levelTimeLeft{0.f};

    // Counts while the current level has a time limit. The engine also calls it once before the
    // first frame, which changes nothing then: it is already in that state since creation.
    void start() override;
    void stop();
    bool isCounting() const { return isEnabled; }

    // "{0:00}:{1:00}" of whole minutes and whole seconds, for a time left above 0.
    static std::string formatTimeLeft(float seconds);

protected:
    void awake() override;
    void fixedUpdate() override;
    void onDestroy() override;
    void requiredWires(engine::Wiring& wiring) const override { wiring.need("timerLabel", timerLabel); }

private:
    void updateLabel();
    void processTimeAdded(float seconds);
    void processTimeLeftChanged(Aspects::Aspect<float>& aspect, float oldValue, float newValue);

    bool isEnabled = false;
    // The level has a time limit (whether or not the timer still counts it).
    bool hasLimit_ = false;

    // What the label was last made from: whether time was left and counting, whole minutes and
    // seconds; and the label's version then.
    struct Shown {
        bool timeLeft = false;
        bool counting = false;
        long long minutes = 0;
        long long seconds = 0;
        bool operator==(const Shown&) const = default;
    };
    std::optional<Shown> shown_;
    std::uint64_t shownVersion_ = 0;
};

} // namespace Ui::Widgets

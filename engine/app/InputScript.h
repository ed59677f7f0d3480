#pragma once

#include "engine/core/World.h"

#include <cstddef>
#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include <glm/vec2.hpp>

namespace engine {

// Bad input from the command line (a flag value, a script file, a scene name): the app prints the
// message as one line and exits with code 2.
class UsageError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// One timed input event of a --script file. Times are virtual real-time seconds since the start;
// positions are screen pixels with the origin at the bottom left.
struct ScriptEvent {
    enum class Device { Mouse, Touch, Text, Key, Tap, Focus, PadButton, PadAxis };
    enum class Phase { Down, Move, Up, Cancel, Press };
    double t = 0.0;
    Device device = Device::Mouse;
    Phase phase = Phase::Down; // Press: a key goes down and comes up again
    int id = 0;                // finger (touch) or button (mouse; 0 = primary); focus: 1 gained, 0 lost
    glm::vec2 position{0.0f};
    std::string text;  // the typed text, the key's name, the tapped button's object name, the pad's
                       // button or axis
    float value = 0.f; // a pad axis's value
};

// The key names a script may use.
const std::vector<std::string>& scriptKeyNames();

// A JSON list of events, e.g.
//   [{"t":0.5,"type":"mouse","phase":"down","x":540,"y":400},
//    {"t":0.6,"type":"touch","id":0,"phase":"moved","x":560,"y":400}]
// Mouse phases: "down", "move", "up" (optional "button", default 0). Touch phases: "began",
// "moved", "ended", "canceled" (or "down", "move", "up", "cancel"; optional "id", a finger from 0
// to 9, default 0; "x"/"y" may be left out for a cancel). Taps wait for a free finger when all ten
// are down in a frame. Also
//   {"t":1,"type":"text","text":"Anna"}                 typed into the focused field
//   {"t":1,"type":"focus","focused":false}              the window loses (or gets back) the focus
//   {"t":1,"type":"key","key":"Return"}                 pressed and released ("phase": "down" or
//                                                       "up" to hold; names: scriptKeyNames())
//   {"t":1,"type":"tap","button":"PlayButton"}          a finger tap, through the touches, at the
//                                                       middle of the first active, interactable
//                                                       button of that object name that a finger can
//                                                       reach (UiEventSystem::reachablePoint); when
//                                                       there is none then, one error line is logged
//                                                       ("script: button "NAME" is not reachable" for
//                                                       one off screen, cut away or covered) and the
//                                                       run goes on.
//   {"t":1,"type":"gamepad","button":"a"}               a gamepad's button pressed and released
//                                                       (SDL's names; "phase" as for a key)
//   {"t":1,"type":"gamepad","axis":"leftx","value":-0.8} a gamepad's axis moved (-1 .. 1)
//                                                       A gamepad name that SDL does not have is one
//                                                       error line when it is due, and the run goes on.
// Returned in time order (equal times keep file order).
// Anything else -> UsageError("<source>: event N: ...").
std::vector<ScriptEvent> parseInputScript(std::string_view jsonText, std::string_view source);

// The input step of every frame: starts the frame's input state, then hands over the script's
// events that are due by the frame's real time.
class ScriptedInput : public Subsystem {
public:
    explicit ScriptedInput(std::vector<ScriptEvent> events) : events_(std::move(events)) {}
    void beforeFrame() override;
    // Also called every frame, after the frame's input has begun and before the script's events
    // (a replay feeds its recorded events here).
    void setFeed(std::function<void()> feed) { extraFeed_ = std::move(feed); }

private:
    void feed(const ScriptEvent& e);
    // Presses the button of that name as a finger would, or logs why it cannot.
    void tap(const std::string& name);
    // Whether a finger of the hand is still free in this frame, and one taken for a tap.
    bool fingerFree();
    int takeFreeFinger();

    std::vector<ScriptEvent> events_;
    std::size_t next_ = 0;
    std::function<void()> extraFeed_;
    std::unordered_set<int> fingersInUse_;
    int freeFinger_ = 0;
};

} // namespace engine

#pragma once

#include "engine/platform/Network.h"

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include <glm/vec2.hpp>

namespace engine {

// Bad input from the command line (a flag value, a script file, a scene name): the app prints the
// message as one line and exits with code 2.
class UsageError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct AppOptions {
    bool headless = false;
    std::string dataDir;   // empty: $XDG_DATA_HOME/barnfling
    std::string configDir; // empty: $XDG_CONFIG_HOME/barnfling
    std::string assetsDir; // empty: the packaged content/assets
    std::string logFile;
    std::string scriptFile;
    std::string scene; // empty: see chooseFirstScene
    std::optional<std::uint64_t> seed;
    // Virtual seconds to run before exiting. Without it a headless run goes on, paced to the wall
    // clock, until SIGINT or SIGTERM.
    std::optional<double> seconds;
    int width = 1080;
    int height = 1920;
    std::optional<NetworkOverride> network;
};

// One timed input event of a --script file. Times are virtual real-time seconds since the start;
// positions are screen pixels with the origin at the bottom left.
struct ScriptEvent {
    enum class Device { Mouse, Touch };
    enum class Phase { Down, Move, Up, Cancel };
    double t = 0.0;
    Device device = Device::Mouse;
    Phase phase = Phase::Down;
    int id = 0; // finger (touch) or button (mouse; 0 = primary)
    glm::vec2 position{0.0f};
};

// A JSON list of events, e.g.
//   [{"t":0.5,"type":"mouse","phase":"down","x":540,"y":400},
//    {"t":0.6,"type":"touch","id":0,"phase":"moved","x":560,"y":400}]
// Mouse phases: "down", "move", "up" (optional "button", default 0). Touch phases: "began",
// "moved", "ended", "canceled" (or "down", "move", "up", "cancel"; optional "id", default 0;
// "x"/"y" may be left out for a cancel). Returned in time order (equal times keep file order).
// Anything else -> UsageError("<source>: event N: ...").
std::vector<ScriptEvent> parseInputScript(std::string_view jsonText, std::string_view source);

// The text with its line breaks turned into spaces and trailing spaces dropped: the app and the
// tools report every error as one line (CLI11 and some libraries write several).
std::string oneLine(std::string text);

// "WxH" with both positive -> {W, H}; otherwise UsageError.
std::pair<int, int> parseScreenSize(std::string_view text);

// The scene to load first: `requested` if given (UsageError if it is not registered), else
// "Scenes/Farm", else "Scenes/Level", else the only registered scene. UsageError when no scene
// is registered, or several and none of those two.
std::string chooseFirstScene(const std::string& requested);

// Runs the game: applies the options, runs the start-up hooks, loads the first scene and ticks the
// world by 1/60 s per frame, feeding the scripted input. Content must be registered before.
// Returns the exit code: 0 done, 1 a failure while running (logged), 2 a usage error (printed as
// one line to standard error).
class AppRunner {
public:
    static constexpr float FRAME_DELTA = 1.0f / 60.0f;

    explicit AppRunner(AppOptions options) : options_(std::move(options)) {}
    int run();

private:
    void setUp(std::vector<ScriptEvent>& script, std::string& firstScene);
    AppOptions options_;
};

} // namespace engine

#pragma once

#include "engine/app/InputScript.h"
#include "engine/app/Replay.h"
#include "engine/platform/Network.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include <glm/vec2.hpp>

namespace engine {

struct AppOptions {
    bool headless = false;
    // The program's name: the first word of its messages, and the folder name of its data and
    // config directories.
    std::string programName = "app";
    // The first scene when none is asked for: the first of these that is registered.
    std::vector<std::string> preferredScenes;
    std::string dataDir;   // empty: $XDG_DATA_HOME/<programName>
    std::string configDir; // empty: $XDG_CONFIG_HOME/<programName>
    std::string assetsDir; // empty: the packaged content/assets
    std::string logFile;
    std::string scriptFile;
    std::string scene; // empty: see chooseFirstScene
    std::optional<std::uint64_t> seed;
    // Virtual seconds to run before exiting, at 1/60 s per frame (windowed runs too, so that they
    // repeat). Without it a run goes on until SIGINT or SIGTERM (or the window closes), paced to the
    // wall clock; a windowed run then advances by the measured frame time.
    std::optional<double> seconds;
    // Headless: the screen in pixels (0: 1080x1920). Windowed: the window's size (0: 540x960).
    int width = 0;
    int height = 0;
    // Whether the size was asked for (--size, a replay's): a window asked for no size opens where
    // the player left it the last time. Set by the runner.
    bool sizeGiven = false;
    bool fullscreen = false;
    // A PNG of the last frame, written when a windowed run ends.
    std::string screenshotFile;
    // Writes what the run did (Replay.h) to this file when it ends.
    std::string recordFile;
    // The data folder's files that a recording keeps for its replay: those the run reads (the
    // save). The rest of the folder (an event log, screenshots) is not the run's input and is left
    // out; of the config folder only the settings store's file is kept.
    std::vector<std::string> recordedDataFiles;
    // Plays a recorded run again, headless or in a window: its seed, scene, screen, starting save
    // and settings (in folders of its own: the player's are left alone) and, frame by frame, its
    // time steps and input; live input is ignored. A file that cannot be played: one line and
    // exit code 1.
    std::string replayFile;
    std::optional<NetworkOverride> network;

    static constexpr int HEADLESS_WIDTH = 1080;
    static constexpr int HEADLESS_HEIGHT = 1920;
    static constexpr int WINDOW_WIDTH = 540;
    static constexpr int WINDOW_HEIGHT = 960;
};

// What a windowed run adds to the headless frame: the window (drawing, its input, closing) and
// the sound device. This library knows no window, so the app hands a factory to the runner.
class AppFrontend {
public:
    virtual ~AppFrontend() = default;
    // Joins the world's frame; called once the runner's own input step is in it, so that the
    // window's events come after the script's in every frame.
    virtual void attach() = 0;
    // The player closed the window.
    virtual bool quitRequested() const = 0;
    // The current frame as a PNG. Throws std::runtime_error naming the file.
    virtual void saveScreenshot(const std::string& path) = 0;
    // Tells the player, in the window, that the game cannot start and why (a StartupError's
    // message), with a button to quit and, when `startAfreshLabel` is not empty, one to go on that
    // way. Returns once the player has chosen: true for going on.
    virtual bool showStartupError(const std::string& message, const std::string& startAfreshLabel) = 0;
};

// Opens the frontend for the run's options (size and fullscreen as given). Throws a
// std::exception with a one-line reason when it cannot (no display): the runner then says so,
// names --headless and exits with code 2.
using AppFrontendFactory = std::function<std::unique_ptr<AppFrontend>(const AppOptions&)>;

// The text with its line breaks turned into spaces and trailing spaces dropped: the app and the
// tools report every error as one line (CLI11 and some libraries write several).
std::string oneLine(std::string text);

// Whether SIGINT or SIGTERM has come during the current run: a frontend's own wait (a start error
// screen) ends on it as the frame loop does.
bool stopSignalled();

// "WxH" with both positive -> {W, H}; otherwise UsageError.
std::pair<int, int> parseScreenSize(std::string_view text);

// The scene to load first: `requested` if given (UsageError if it is not registered), else the
// first registered one of `preferred`, else the only registered scene. UsageError when no scene
// is registered, or several and none of the preferred ones.
std::string chooseFirstScene(const std::string& requested, const std::vector<std::string>& preferred = {});

// Runs the game: applies the options, opens the frontend unless headless, runs the start-up
// hooks, loads the first scene and ticks the world frame by frame, feeding the scripted input.
// Content must be registered before. The scripted input and the frame deltas are the same with
// and without a frontend, so a scripted run with --seconds gives the same game either way.
// Returns the exit code: 0 done (also when the window is closed), 1 a failure while running
// (logged) or a start that a StartupError stopped (printed as one line to standard error and shown
// in the window), 2 a usage error or no display (printed as one line to standard error).
class AppRunner {
public:
    static constexpr float FRAME_DELTA = 1.0f / 60.0f;
    // A measured frame longer than this (a stall, a dragged window) counts as this long, so the
    // physics does not jump.
    static constexpr float MAX_FRAME_DELTA = 0.1f;

    explicit AppRunner(AppOptions options, AppFrontendFactory frontend = {})
        : options_(std::move(options)), frontendFactory_(std::move(frontend)) {}
    int run();

private:
    void setUp(std::vector<ScriptEvent>& script, std::string& firstScene);
    void setUpReplay(std::string& firstScene);
    AppOptions options_;
    std::optional<Replay> replay_;
    // Handed to the run once it starts; removed when it ends, or with the runner before that.
    std::unique_ptr<ReplayFolders> replayFolders_;
    AppFrontendFactory frontendFactory_;
};

} // namespace engine

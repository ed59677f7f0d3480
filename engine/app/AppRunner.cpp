#include "engine/app/AppRunner.h"

#include "engine/core/Calendar.h"

#include "engine/app/AppStart.h"
#include "engine/app/FrameLoop.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/World.h"
#include "engine/platform/Files.h"
#include "engine/platform/Input.h"
#include "engine/platform/Json.h"
#include "engine/platform/Resources.h"
#include "engine/platform/SaveWriter.h"
#include "engine/platform/SettingsStore.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <charconv>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <thread>

#include <unistd.h>
#ifndef __EMSCRIPTEN__
#include <semaphore.h>
#endif

namespace engine {
namespace {

// Set by the signal handler, cleared when a StopSignals is built, and polled at the head of each
// frame and by stopSignalled().
std::atomic<bool> stopRequested{false};

// The start ended at a StartupError that has been reported.
struct StartupStopped {};

#ifndef __EMSCRIPTEN__
// Posted by the stop handler (sem_post is one of the few calls a handler may make) and by the
// end of the run, for the stop watchdog below.
sem_t stopPosted;
#endif

extern "C" void onStopSignal(int) {
    stopRequested.store(true);
#ifndef __EMSCRIPTEN__
    sem_post(&stopPosted);
#endif
}

// Installs the stop handlers for the length of a run and puts the old ones back.
//
// A stop is taken between frames, so that the game ends as its ways out do. A frame that never
// ends (a layout that physics cannot settle, a disk that does not answer) would keep the game from
// it for good: a watchdog then ends the process STOP_GRACE seconds after the signal, with the
// reason on standard error. Saves are whole-file replacements, so none is left torn.
class StopSignals {
public:
#ifndef __EMSCRIPTEN__
    static constexpr int STOP_GRACE = 10;
#endif

    StopSignals() {
        stopRequested.store(false);
#ifndef __EMSCRIPTEN__
        sem_init(&stopPosted, 0, 0);
        watchdog_ = std::thread([this] { watch(); });
#endif
        struct sigaction action {};
        action.sa_handler = onStopSignal;
        sigemptyset(&action.sa_mask);
        sigaction(SIGINT, &action, &oldInt_);
        sigaction(SIGTERM, &action, &oldTerm_);
    }
    ~StopSignals() {
        sigaction(SIGINT, &oldInt_, nullptr);
        sigaction(SIGTERM, &oldTerm_, nullptr);
#ifndef __EMSCRIPTEN__
        {
            std::lock_guard lock(mutex_);
            ended_ = true;
        }
        endedChanged_.notify_all();
        sem_post(&stopPosted);
        watchdog_.join();
        sem_destroy(&stopPosted);
#endif
    }
    StopSignals(const StopSignals&) = delete;
    StopSignals& operator=(const StopSignals&) = delete;

private:
#ifndef __EMSCRIPTEN__
    void watch() {
        while (sem_wait(&stopPosted) != 0 && errno == EINTR) {
        }
        std::unique_lock lock(mutex_);
        if (ended_ ||
            endedChanged_.wait_for(lock, std::chrono::seconds(STOP_GRACE), [this] { return ended_; })) {
            return;
        }
        const char line[] = "stopped by a signal: the game did not come to an end within 10 s\n";
        static_assert(STOP_GRACE == 10, "the line above names the grace");
        [[maybe_unused]] const auto written = ::write(STDERR_FILENO, line, sizeof line - 1);
        std::_Exit(1);
    }

    std::thread watchdog_;
    std::mutex mutex_;
    std::condition_variable endedChanged_;
    bool ended_ = false;
#endif
    struct sigaction oldInt_ {};
    struct sigaction oldTerm_ {};
};

} // namespace

bool stopSignalled() {
    return stopRequested.load();
}

// Keeps a message to a single line of the error output. Every line break becomes a space and the
// trailing spaces go, so "a\nb\n" gives "a b"; a text of nothing but breaks ends up empty.
std::string oneLine(std::string text) {
    for (char& c : text) {
        if (c == '\n' || c == '\r') {
            c = ' ';
        }
    }
    while (!text.empty() && text.back() == ' ') {
        text.pop_back();
    }
    return text;
}

// Splits at the first 'x' and reads both sides as whole numbers from 1 to 32768: "1080x1920" gives
// {1080, 1920}. In "10x20x30" the second part is "20x30", which fails because the number ends
// before the text does.
std::pair<int, int> parseScreenSize(std::string_view text) {
    const auto bad = [&] {
        return UsageError("--size: expected WIDTHxHEIGHT in pixels (e.g. 1080x1920), got \"" +
                          std::string(text) + "\"");
    };
    const auto x = text.find('x');
    if (x == std::string_view::npos) {
        throw bad();
    }
    const auto number = [&](std::string_view part) {
        int value = 0;
        const auto [end, ec] = std::from_chars(part.data(), part.data() + part.size(), value);
        // from_chars stops quietly at the first character it can't use, so the end pointer must be
        // compared as well, or "12a" would pass as 12. A number too big for int comes back through
        // ec, and "-5" parses but fails the range check.
        if (part.empty() || ec != std::errc() || end != part.data() + part.size() || value <= 0 ||
            value > 32768) {
            throw bad();
        }
        return value;
    };
    return {number(text.substr(0, x)), number(text.substr(x + 1))};
}

// A requested scene must exist. Without a request the first registered name in `preferred` wins,
// then the sole registered scene; with several left to choose from it throws and lists them rather
// than pick one.
std::string chooseFirstScene(const std::string& requested, const std::vector<std::string>& preferred) {
    const std::vector<std::string> names = SceneRegistry::names();
    std::string list;
    for (const std::string& n : names) {
        list += (list.empty() ? "" : ", ") + n;
    }
    if (!requested.empty()) {
        if (!SceneRegistry::has(requested)) {
            throw UsageError(
                "unknown scene \"" + requested + "\" (" +
                (names.empty() ? std::string("no scenes are registered") : "registered: " + list) + ")");
        }
        return SceneRegistry::resolve(requested);
    }
    if (names.empty()) {
        throw UsageError("no scenes are registered, nothing to run");
    }
    for (const std::string& scene : preferred) {
        if (SceneRegistry::has(scene)) {
            return SceneRegistry::resolve(scene);
        }
    }
    if (names.size() == 1) {
        return names.front();
    }
    throw UsageError("several scenes are registered (" + list + "); choose one with --scene");
}

void AppRunner::setUp(std::vector<ScriptEvent>& script, std::string& firstScene) {
    // What replays killed before their end left in the temporary folder.
    ReplayFolders::removeAbandoned(options_.programName);
    if (!options_.headless && !frontendFactory_) {
        throw UsageError("this build has no window; run it with --headless");
    }
    if (options_.headless && !options_.screenshotFile.empty()) {
        throw UsageError("--screenshot: a --headless run draws nothing; leave out --headless "
                         "(SDL_VIDEODRIVER=offscreen draws without a display)");
    }
    if (options_.headless && options_.fullscreen) {
        throw UsageError("--fullscreen: a --headless run has no window");
    }
    if (options_.seconds && (!std::isfinite(*options_.seconds) || *options_.seconds < 0)) {
        throw UsageError("--seconds must be a number of seconds, 0 or more");
    }
    if (options_.width < 0 || options_.height < 0 || (options_.width == 0) != (options_.height == 0)) {
        throw UsageError("screen size must be positive");
    }
    options_.sizeGiven = options_.width != 0;
    if (options_.width == 0) {
        options_.width = options_.headless ? AppOptions::HEADLESS_WIDTH : AppOptions::WINDOW_WIDTH;
        options_.height = options_.headless ? AppOptions::HEADLESS_HEIGHT : AppOptions::WINDOW_HEIGHT;
    }
    if (!options_.screenshotFile.empty()) {
        // Said now rather than after the whole run, when the picture could not be kept.
        const std::filesystem::path file(options_.screenshotFile);
        const std::filesystem::path folder = file.has_parent_path() ? file.parent_path() : ".";
        std::error_code ec;
        if (!file.has_filename() || std::filesystem::is_directory(file, ec)) {
            throw UsageError("--screenshot: " + options_.screenshotFile + " is not a file name");
        }
        if (!std::filesystem::is_directory(folder, ec)) {
            throw UsageError("--screenshot: the folder " + folder.string() + " does not exist");
        }
    }
    if (!options_.scriptFile.empty()) {
        std::string text;
        try {
            text = files::readText(options_.scriptFile);
        } catch (const FileError& e) {
            throw UsageError(std::string("--script: ") + e.what());
        }
        script = parseInputScript(text, options_.scriptFile);
    }
    if (!options_.replayFile.empty()) {
        if (!options_.scriptFile.empty() || !options_.recordFile.empty() || options_.seed ||
            options_.seconds) {
            throw UsageError(
                "--replay plays the recorded run as it was: leave out --script, --record, --seed "
                "and --seconds");
        }
        setUpReplay(firstScene);
    } else {
        firstScene = chooseFirstScene(options_.scene, options_.preferredScenes);
    }
    if (!options_.recordFile.empty() && !options_.seed) {
        // The replay needs the seed: one of the run's own when none was asked for.
        options_.seed =
            static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
    }
    paths::setAppName(options_.programName);
    paths::setDataDir(options_.dataDir);
    paths::setConfigDir(options_.configDir);
    // A folder named on the command line that cannot be used is a wrong flag: said now, rather than
    // as an error at every save or a settings file that silently never gets written.
    const auto usableDir = [](const char* flag, const std::string& given, std::string (*dir)()) {
        if (given.empty()) {
            return;
        }
        try {
            dir();
        } catch (const FileError& e) {
            throw UsageError(std::string(flag) + ": " + e.what());
        }
    };
    usableDir("--data-dir", options_.dataDir, &paths::dataDir);
    usableDir("--config-dir", options_.configDir, &paths::configDir);
    if (!options_.assetsDir.empty()) {
        std::error_code ec;
        if (!std::filesystem::is_directory(options_.assetsDir, ec)) {
            throw UsageError("--assets: " + options_.assetsDir + " is not a folder");
        }
    }
    Resources::setAssetsDir(options_.assetsDir);
    if (!options_.logFile.empty()) {
        try {
            log::setFile(options_.logFile);
        } catch (const std::exception& e) {
            throw UsageError(std::string("--log-file: ") + e.what());
        }
    }
    if (options_.network) {
        Network::setOverride(*options_.network);
    }
    if (options_.seed) {
        Random::seed(*options_.seed);
    }
    Input::setScreenSize(options_.width, options_.height);
}

void AppRunner::setUpReplay(std::string& firstScene) {
    replay_ = Replay::read(options_.replayFile, currentBuild());
    if (!SceneRegistry::has(replay_->scene)) {
        throw ReplayError(options_.replayFile + ": its scene \"" + replay_->scene +
                          "\" is not in this build");
    }
    firstScene = replay_->scene;
    options_.seed = replay_->seed;
    if (!replay_->date.empty()) {
        calendar::setToday(CalendarDate::parse(replay_->date));
    }
    options_.width = replay_->width;
    options_.height = replay_->height;
    options_.sizeGiven = true;
    // The recorded save and settings, in folders of the replay's own.
    replayFolders_ = std::make_unique<ReplayFolders>(*replay_, options_.programName);
    options_.dataDir = replayFolders_->dataDir();
    options_.configDir = replayFolders_->configDir();
}

// One run from its first scene on: the frames and what ends the run. It lives on the heap and
// owns everything the frames use, because in the browser the frames come from the page's frame
// callback long after run() has handed them over.
namespace {

class Session : public FrameDriver {
public:
    Session(AppOptions options, std::optional<Replay> replay, std::unique_ptr<ReplayFolders> replayFolders,
            std::vector<ScriptEvent> script, std::unique_ptr<AppFrontend> frontend)
        : options_(std::move(options)), replay_(std::move(replay)), replayFolders_(std::move(replayFolders)),
          frontend_(std::move(frontend)), input_(std::move(script)) {}

    // The start-up hooks and the first scene; false when the run ends here (its code is set).
    bool start(const std::string& firstScene);
    bool frame() override;
    // With a window the display sets the pace. A headless run keeps to real time only when it is
    // open-ended; with --seconds or a replay it has a known end and runs without waiting.
    Pacing pacing() const override {
        if (frontend_) {
            return Pacing::Display;
        }
        return !options_.seconds && !replay_ ? Pacing::RealTime : Pacing::None;
    }
    std::uint64_t frames() const override { return frames_; }
    int finish() override;

private:
    AppOptions options_;
    std::optional<Replay> replay_;
    // Removed at the run's end, whichever way it ends.
    std::unique_ptr<ReplayFolders> replayFolders_;
    // Null in a headless run.
    std::unique_ptr<AppFrontend> frontend_;
    StopSignals signals_;
    ScriptedInput input_;
    // Recording: the frames with their time steps, and every event fed while one runs.
    Replay record_;
    // Index of the replay frame to play next. It moves on after the tick, so the input feed and
    // the time step of one frame read the same entry.
    std::size_t replayed_ = 0;
    std::uint64_t frames_ = 0;
    int code_ = 0;
    // Set when the run stopped before a game existed, which makes finish() skip quitting the
    // world, the screenshot and the replay file. Other exceptions in start() leave it false.
    bool startFailed_ = false;
    bool firstFrame_ = true;
    std::chrono::steady_clock::time_point frameStart_;

    // An end with exit code 1 says why where the player reads it, not only in the log (which goes
    // to standard output and the log file).
    void failed(const std::string& message) {
        log::error(message);
        std::fprintf(stderr, "%s: %s\n", options_.programName.c_str(), oneLine(message).c_str());
    }
};

constexpr float FRAME_DELTA = AppRunner::FRAME_DELTA;
constexpr float MAX_FRAME_DELTA = AppRunner::MAX_FRAME_DELTA;

bool Session::start(const std::string& firstScene) {
    if (!options_.recordFile.empty()) {
        record_.build = currentBuild();
        record_.seed = *options_.seed;
        record_.date = calendar::today().toString();
        record_.scene = firstScene;
        record_.width = options_.width;
        record_.height = options_.height;
        try {
            record_.dataFiles = filesNamed(paths::dataDir(), options_.recordedDataFiles);
            record_.configFiles = filesNamed(paths::configDir(), {SettingsStore::FILE_NAME});
        } catch (const std::exception& e) {
            std::fprintf(stderr, "%s: --record: %s\n", options_.programName.c_str(),
                         oneLine(e.what()).c_str());
            code_ = 1;
            startFailed_ = true;
            return false;
        }
        Input::setFeedListener([this](const Input::FedEvent& e) {
            if (!record_.frames.empty()) {
                record_.frames.back().events.push_back(e);
            }
        });
    }
    if (replay_) {
        Input::setLiveFeedIgnored(true);
        input_.setFeed([this] {
            if (replayed_ < replay_->frames.size()) {
                for (const Input::FedEvent& e : replay_->frames[replayed_].events) {
                    Input::feed(e);
                }
            }
        });
    }
    try {
        AppStart::run(AppStartPhase::BeforeSplash);
        for (;;) {
            try {
                AppStart::run(AppStartPhase::BeforeFirstScene);
                break;
            } catch (const StartupError& e) {
                // Nothing has run yet that could have changed the player's files.
                const std::string message = oneLine(e.what());
                log::error("cannot start: " + message);
                std::fprintf(stderr, "%s: %s\n", options_.programName.c_str(), message.c_str());
                const std::string label = e.startAfresh() ? e.startAfreshLabel() : std::string();
                if (!frontend_ || !frontend_->showStartupError(message, label) || label.empty()) {
                    throw StartupStopped();
                }
                e.startAfresh()();
            }
        }
        World& w = world();
        w.addSubsystem(&input_, ServiceRank::InputSource);
        if (frontend_) {
            // Before the scene: its UI subsystems then come after the window's events in a frame.
            frontend_->attach();
        }
        w.loadSceneNow(firstScene);
    } catch (const StartupStopped&) {
        code_ = 1;
        startFailed_ = true;
        return false;
    } catch (const std::exception& e) {
        failed(std::string("stopped: ") + e.what());
        code_ = 1;
        return false;
    }
    return true;
}

bool Session::frame() {
    if (stopRequested.load() || (frontend_ && frontend_->quitRequested())) {
        return false;
    }
    if (options_.seconds && Time::realtimeAsDouble() >= options_.seconds.value_or(0.0) - 1e-9) {
        return false;
    }
    if (replay_ && replayed_ >= replay_->frames.size()) {
        return false;
    }
    float delta = FRAME_DELTA;
    if (frontend_ && !options_.seconds) {
        // Played by a person: the game keeps to the wall clock whatever the frame rate.
        const auto now = std::chrono::steady_clock::now();
        if (!firstFrame_) {
            delta = std::clamp(std::chrono::duration<float>(now - frameStart_).count(), 0.f, MAX_FRAME_DELTA);
        }
        frameStart_ = now;
    }
    firstFrame_ = false;
    if (replay_) {
        delta = replay_->frames[replayed_].delta;
    }
    if (!options_.recordFile.empty()) {
        record_.frames.push_back({delta, {}});
    }
    try {
        world().tick(delta);
    } catch (const std::exception& e) {
        failed(std::string("stopped: ") + e.what());
        code_ = 1;
        return false;
    }
    ++replayed_;
    ++frames_;
    return true;
}

int Session::finish() {
    int code = code_;
    // A run that did not start has no game to end; one stopped by a frame's error may have been
    // left mid-frame, and then its last state is not trusted with a save either.
    if (!startFailed_ && !world().inFrame()) {
        try {
            world().quit();
        } catch (const std::exception& e) {
            failed(std::string("cannot end the game: ") + e.what());
            code = 1;
        }
    }
    // Saves are written off the frame: what is still queued reaches the disk before the run ends
    // (a stop by signal or by the window included). A file whose last write failed holds older
    // progress than the player made: said, and the run fails.
    SaveWriter::instance().flush();
    for (const SaveWriter::Outcome& failed : SaveWriter::instance().failures()) {
        const std::string message =
            "progress not saved (" + files::plainReason(failed.code) + "): " + oneLine(failed.message);
        log::error(message);
        std::fprintf(stderr, "%s: %s\n", options_.programName.c_str(), message.c_str());
        code = 1;
    }
    if (frontend_ && !startFailed_ && !options_.screenshotFile.empty()) {
        try {
            frontend_->saveScreenshot(options_.screenshotFile);
            log::info("Screenshot saved to " + options_.screenshotFile);
        } catch (const std::exception& e) {
            failed(std::string("cannot save the screenshot: ") + e.what());
            code = 1;
        }
    }
    world().removeSubsystem(&input_);
    Input::setFeedListener({});
    Input::setLiveFeedIgnored(false);
    if (!options_.recordFile.empty() && !startFailed_) {
        try {
            record_.write(options_.recordFile);
            log::info("Replay written to " + options_.recordFile);
        } catch (const std::exception& e) {
            failed(std::string("cannot write the replay: ") + e.what());
            code = 1;
        }
    }
    replayFolders_.reset();
    // The window goes while the scene it draws is still there.
    frontend_.reset();
    try {
        SettingsStore::flushInstance();
    } catch (const std::exception& e) {
        failed(std::string("cannot save the settings: ") + e.what());
        code = 1;
    }
    // The log on standard output is an output like any other: lost lines fail the run.
    if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
        std::fprintf(stderr, "%s: cannot write the log to standard output\n", options_.programName.c_str());
        code = 1;
    }
    return code;
}

} // namespace

// Gives 2 for bad options or a window that can't be opened, 1 for a replay that can't be used, and
// otherwise the code from the session.
int AppRunner::run() {
    std::vector<ScriptEvent> script;
    std::string firstScene;
    try {
        setUp(script, firstScene);
    } catch (const ReplayError& e) {
        std::fprintf(stderr, "%s: %s\n", options_.programName.c_str(), oneLine(e.what()).c_str());
        return 1;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s: %s\n", options_.programName.c_str(), oneLine(e.what()).c_str());
        return 2;
    }
    std::unique_ptr<AppFrontend> frontend;
    if (!options_.headless) {
        try {
            // The factory gets the options after setUp(), with the final screen size in them.
            // setUp() has already refused a windowed run that has no factory.
            frontend = frontendFactory_(options_);
        } catch (const std::exception& e) {
            std::fprintf(stderr, "%s: %s; run it with --headless to play without a window\n",
                         options_.programName.c_str(), oneLine(e.what()).c_str());
            return 2;
        }
        if (!frontend) {
            std::fprintf(stderr, "%s: no window could be opened; run it with --headless\n",
                         options_.programName.c_str());
            return 2;
        }
    }
    // The options and replay are moved out, so this runner's members must not be read from here
    // on.
    auto session =
        std::make_unique<Session>(std::move(options_), std::move(replay_), std::move(replayFolders_),
                                  std::move(script), std::move(frontend));
    if (!session->start(firstScene)) {
        return session->finish();
    }
    return runFrames(std::move(session));
}

} // namespace engine

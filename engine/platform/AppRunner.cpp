/*
 * Takes the application from its options to an exit code: options are checked and handed to
 * process-wide services, an input script is parsed, a first scene is chosen, and the world is
 * ticked until time is up, a stop signal arrives or the window asks to quit. Script events are
 * sorted by time once and then fed to the input state frame by frame by a subsystem. Wrong options
 * or a window that cannot open give code 2 before a scene loads; later failures give 1, and
 * otherwise the result is 0. Settings are flushed after the loop even when an exception ended it.
 */
#include "engine/platform/AppRunner.h"

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/World.h"
#include "engine/platform/AppStart.h"
#include "engine/platform/Files.h"
#include "engine/platform/Input.h"
#include "engine/platform/Json.h"
#include "engine/platform/Resources.h"
#include "engine/platform/SettingsStore.h"

#include <algorithm>
#include <atomic>
#include <charconv>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <thread>

namespace engine {
namespace {

// Shared between the signal handler and the frame loop. It is global because a handler receives
// nothing but the signal number, and atomic because a handler may interrupt the program at any
// point.
std::atomic<bool> stopRequested{false};

extern "C" void onStopSignal(int) {
    stopRequested.store(true);
}

// Installs the stop handlers for the length of a run and puts the old ones back.
class StopSignals {
public:
    StopSignals() {
        // Cleared before the handlers go in: a flag left over from an earlier run would end this
        // one before its first frame, and clearing it afterwards could lose a signal that had just
        // arrived.
        stopRequested.store(false);
        struct sigaction action {};
        // The empty braces leave sa_flags at zero, so the handler stays installed after it has
        // fired and a second Ctrl+C just sets the flag again.
        action.sa_handler = onStopSignal;
        sigemptyset(&action.sa_mask);
        sigaction(SIGINT, &action, &oldInt_);
        sigaction(SIGTERM, &action, &oldTerm_);
    }
    ~StopSignals() {
        sigaction(SIGINT, &oldInt_, nullptr);
        sigaction(SIGTERM, &oldTerm_, nullptr);
    }
    // A copy's destructor would put the old handlers back while the original is still meant to
    // catch signals.
    StopSignals(const StopSignals&) = delete;
    StopSignals& operator=(const StopSignals&) = delete;

private:
    struct sigaction oldInt_ {};
    struct sigaction oldTerm_ {};
};

// The input step of every frame: starts the frame's input state, then hands over the script's
// events that are due by the frame's real time.
class ScriptedInput : public Subsystem {
public:
    explicit ScriptedInput(std::vector<ScriptEvent> events) : events_(std::move(events)) {}

    void beforeFrame() override {
        Input::beginFrame();
        // The small allowance covers rounding in the clock: an event at t = 0.5 is still due in a
        // frame whose time came out as 0.4999999999.
        const double now = Time::realtimeAsDouble() + 1e-9;
        // Needs events_ sorted by t, since it stops at the first event that is not due yet. Events
        // due in the same frame are all fed at once, in order, so a down and an up closer together
        // than one frame arrive in the same frame.
        while (next_ < events_.size() && events_[next_].t <= now) {
            feed(events_[next_++]);
        }
    }

private:
    static void feed(const ScriptEvent& e) {
        using P = ScriptEvent::Phase;
        if (e.device == ScriptEvent::Device::Mouse) {
            switch (e.phase) {
            case P::Down:
                Input::mouseDown(e.id, e.position);
                break;
            case P::Up:
                Input::mouseUp(e.id, e.position);
                break;
            case P::Move:
            // phaseOf never gives a mouse this phase, so with a parsed script only Move gets here.
            case P::Cancel:
                Input::mouseMove(e.position);
                break;
            }
            return;
        }
        switch (e.phase) {
        case P::Down:
            Input::touchDown(e.id, e.position);
            break;
        case P::Move:
            Input::touchMove(e.id, e.position);
            break;
        case P::Up:
            Input::touchUp(e.id, e.position);
            break;
        case P::Cancel:
            // No position is passed on, which is why the parser lets a cancel leave out its
            // coordinates.
            Input::touchCancel(e.id);
            break;
        }
    }

    std::vector<ScriptEvent> events_;
    std::size_t next_ = 0;
};

// Matches whole words, case included. A touch accepts the mouse's short words as well as its own
// longer ones, and only a touch can be cancelled. An unknown word gives nullopt, which the parser
// turns into an error that quotes it.
std::optional<ScriptEvent::Phase> phaseOf(ScriptEvent::Device device, const std::string& text) {
    using P = ScriptEvent::Phase;
    if (device == ScriptEvent::Device::Mouse) {
        if (text == "down") {
            return P::Down;
        }
        if (text == "move") {
            return P::Move;
        }
        if (text == "up") {
            return P::Up;
        }
        return std::nullopt;
    }
    if (text == "began" || text == "down") {
        return P::Down;
    }
    if (text == "moved" || text == "move") {
        return P::Move;
    }
    if (text == "ended" || text == "up") {
        return P::Up;
    }
    if (text == "canceled" || text == "cancelled" || text == "cancel") {
        return P::Cancel;
    }
    return std::nullopt;
}

double finiteNumber(const Json& j, const std::string& where) {
    if (!j.is_number()) {
        throw UsageError(where + ": expected a number, found " + std::string(j.type_name()));
    }
    const double v = j.get<double>();
    // A NaN time would break the ordering that the sort in parseInputScript needs, and as it never
    // compares as due it would hold back the events behind it.
    if (!std::isfinite(v)) {
        throw UsageError(where + ": not a finite number");
    }
    return v;
}

} // namespace

// Turns the script text into events ordered by time. Problems in the text, JSON errors included,
// leave as a UsageError that names the source and, within the list, the event's index counted from
// 0. An empty list is accepted and gives no events.
std::vector<ScriptEvent> parseInputScript(std::string_view jsonText, std::string_view source) {
    Json root;
    try {
        root = parseJson(jsonText, source);
    } catch (const JsonError& e) {
        throw UsageError(e.what());
    }
    if (!root.is_array()) {
        throw UsageError(std::string(source) + ": expected a JSON list of input events, found " +
                         root.type_name());
    }
    std::vector<ScriptEvent> events;
    for (std::size_t i = 0; i < root.size(); ++i) {
        const std::string where = std::string(source) + ": event " + std::to_string(i);
        const Json& e = root[i];
        if (!e.is_object()) {
            throw UsageError(where + ": expected an object, found " + std::string(e.type_name()));
        }
        // Unknown members are refused because a misspelt optional one, such as "buton", would
        // otherwise go unnoticed and leave the default id in place.
        for (const auto& [key, value] : e.items()) {
            static const char* known[] = {"t", "type", "phase", "x", "y", "id", "button"};
            if (std::none_of(std::begin(known), std::end(known), [&](const char* k) { return key == k; })) {
                throw UsageError(where + ": unknown member \"" + key + "\"");
            }
        }
        // Returns a reference into root, which outlives the loop, so looking up a member copies
        // nothing.
        const auto member = [&](const char* name) -> const Json& {
            if (!e.contains(name)) {
                throw UsageError(where + ": missing \"" + name + "\"");
            }
            return e.at(name);
        };
        ScriptEvent out;
        out.t = finiteNumber(member("t"), where + " \"t\"");
        if (out.t < 0) {
            throw UsageError(where + ": \"t\" must not be negative");
        }
        const Json& type = member("type");
        // The JSON value itself is compared, so a type that is not a string, such as 5, matches
        // neither word and ends in the error. Past this chain type is known to be a string, which
        // the get<std::string>() calls below rely on.
        if (type == "mouse") {
            out.device = ScriptEvent::Device::Mouse;
        } else if (type == "touch") {
            out.device = ScriptEvent::Device::Touch;
        } else {
            throw UsageError(where + ": \"type\" must be \"mouse\" or \"touch\", found " + type.dump());
        }
        const Json& phase = member("phase");
        const auto parsedPhase =
            phase.is_string() ? phaseOf(out.device, phase.get<std::string>()) : std::nullopt;
        if (!parsedPhase) {
            throw UsageError(where + ": unknown " + type.get<std::string>() + " phase " + phase.dump());
        }
        out.phase = *parsedPhase;
        const char* idName = out.device == ScriptEvent::Device::Mouse ? "button" : "id";
        const char* otherIdName = out.device == ScriptEvent::Device::Mouse ? "id" : "button";
        // A mouse event with "id": 1 is refused here; accepted, it would act on the default button
        // while its writer meant another.
        if (e.contains(otherIdName)) {
            throw UsageError(where + ": \"" + otherIdName + "\" does not belong to a " +
                             type.get<std::string>() + " event");
        }
        // The member is optional: without it the event keeps the id that ScriptEvent starts with.
        if (e.contains(idName)) {
            try {
                out.id = jsonAs<int>(e.at(idName), where + " \"" + idName + "\"");
            } catch (const JsonError& err) {
                throw UsageError(err.what());
            }
            if (out.device == ScriptEvent::Device::Mouse && (out.id < 0 || out.id > 2)) {
                throw UsageError(where + ": \"button\" must be 0, 1 or 2");
            }
        }
        // A cancel may leave out both coordinates, but one that gives only "x" is refused, because
        // member() then asks for "y" too.
        const bool positionNeeded = out.phase != ScriptEvent::Phase::Cancel;
        if (positionNeeded || e.contains("x") || e.contains("y")) {
            out.position.x = static_cast<float>(finiteNumber(member("x"), where + " \"x\""));
            out.position.y = static_cast<float>(finiteNumber(member("y"), where + " \"y\""));
        }
        events.push_back(out);
    }
    // Events may be listed in any order. The sort has to be stable so that events with equal t
    // keep their order in the script; otherwise a down and an up at the same time could change
    // places.
    std::stable_sort(events.begin(), events.end(),
                     [](const ScriptEvent& a, const ScriptEvent& b) { return a.t < b.t; });
    return events;
}

// Keeps a message on one line of stderr. Each line break character becomes a space and trailing
// spaces go, so "a\r\nb\n" ends up as "a  b" with two spaces inside.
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

std::pair<int, int> parseScreenSize(std::string_view text) {
    const auto bad = [&] {
        return UsageError("--size: expected WIDTHxHEIGHT in pixels (e.g. 1080x1920), got \"" +
                          std::string(text) + "\"");
    };
    // Splits at the first x. "1080x1920" gives 1080 and 1920, while "1x2x3" leaves "2x3" as the
    // height, which number() refuses.
    const auto x = text.find('x');
    if (x == std::string_view::npos) {
        throw bad();
    }
    const auto number = [&](std::string_view part) {
        int value = 0;
        const auto [end, ec] = std::from_chars(part.data(), part.data() + part.size(), value);
        // from_chars stops at the first character that does not belong to the number, so the
        // comparison with the end is what refuses "1920px". A value too large for int is reported
        // through ec.
        if (part.empty() || ec != std::errc() || end != part.data() + part.size() || value <= 0 ||
            value > 32768) {
            throw bad();
        }
        return value;
    };
    return {number(text.substr(0, x)), number(text.substr(x + 1))};
}

// A requested scene is used or refused, never replaced by another. Without a request the two
// preferred names are tried in order, then a sole registered scene; if several remain, the error
// lists them instead of picking one by chance.
std::string chooseFirstScene(const std::string& requested) {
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
    for (const char* preferred : {"Scenes/Farm", "Scenes/Level"}) {
        if (SceneRegistry::has(preferred)) {
            return SceneRegistry::resolve(preferred);
        }
    }
    if (names.size() == 1) {
        return names.front();
    }
    throw UsageError("several scenes are registered (" + list + "); choose one with --scene");
}

// Fills script and firstScene and writes the default screen size back into options_. What it sets
// on the paths, resources, log, network, random and input services is process-wide. Exceptions
// from here become exit code 2 in run(), before the window and the stop handlers exist.
void AppRunner::setUp(std::vector<ScriptEvent>& script, std::string& firstScene) {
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
    // Both sizes at 0 mean that none was given. Just one at 0, as in 0 by 1080, is refused, so the
    // test for width 0 below can fill in both defaults together.
    if (options_.width < 0 || options_.height < 0 || (options_.width == 0) != (options_.height == 0)) {
        throw UsageError("screen size must be positive");
    }
    if (options_.width == 0) {
        options_.width = options_.headless ? AppOptions::HEADLESS_WIDTH : AppOptions::WINDOW_WIDTH;
        options_.height = options_.headless ? AppOptions::HEADLESS_HEIGHT : AppOptions::WINDOW_HEIGHT;
    }
    if (!options_.screenshotFile.empty()) {
        // Said now rather than after the whole run, when the picture could not be kept.
        const std::filesystem::path file(options_.screenshotFile);
        // A bare "shot.png" has no parent path, so the current folder is the one checked.
        const std::filesystem::path folder = file.has_parent_path() ? file.parent_path() : ".";
        std::error_code ec;
        // With ec passed in, is_directory answers false on a file system error instead of
        // throwing. A path that ends in a slash has no file name and is refused here.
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
    firstScene = chooseFirstScene(options_.scene);
    // Both folders have to be set before the usableDir calls below, which ask paths for them.
    paths::setDataDir(options_.dataDir);
    paths::setConfigDir(options_.configDir);
    // A folder named on the command line that cannot be used is a wrong flag: said now, rather than
    // as an error at every save or a settings file that silently never gets written.
    const auto usableDir = [](const char* flag, const std::string& given, std::string (*dir)()) {
        // Without the flag nothing is checked, so trouble with a default folder is not blamed on
        // an option the user never gave.
        if (given.empty()) {
            return;
        }
        try {
            // The returned path is not needed; the call is made for the FileError it throws when
            // the folder cannot be used.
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
    // An unset option leaves the network choice alone, and the same goes for the seed below; a
    // value of false still counts as set.
    if (options_.network) {
        Network::setOverride(*options_.network);
    }
    if (options_.seed) {
        Random::seed(*options_.seed);
    }
    // Comes after the defaults are filled in, so the input never gets a size of 0 by 0.
    Input::setScreenSize(options_.width, options_.height);
}

int AppRunner::run() {
    std::vector<ScriptEvent> script;
    std::string firstScene;
    try {
        setUp(script, firstScene);
    } catch (const std::exception& e) {
        // Goes to stderr and not to the log, because setUp may have failed before the log file was
        // set.
        std::fprintf(stderr, "barnfling: %s\n", oneLine(e.what()).c_str());
        return 2;
    }
    std::unique_ptr<AppFrontend> frontend;
    if (!options_.headless) {
        try {
            frontend = frontendFactory_(options_);
        } catch (const std::exception& e) {
            std::fprintf(stderr, "barnfling: %s; run it with --headless to play without a window\n",
                         oneLine(e.what()).c_str());
            return 2;
        }
        // The factory may report failure by returning null as well as by throwing; both end with
        // code 2.
        if (!frontend) {
            std::fprintf(stderr, "barnfling: no window could be opened; run it with --headless\n");
            return 2;
        }
    }

    // Built after the frontend, so these handlers replace whatever creating the window may have
    // installed. Until this point a signal has its previous effect.
    StopSignals signals;
    ScriptedInput input(std::move(script));
    int code = 0;
    bool startFailed = false;
    try {
        AppStart::run(AppStartPhase::BeforeSplash);
        AppStart::run(AppStartPhase::BeforeFirstScene);
        World& w = world();
        // Added before the frontend attaches, so that Input::beginFrame() runs ahead of the
        // window's events in a frame and not after them.
        w.addSubsystem(&input);
        if (frontend) {
            // Before the scene: its UI subsystems then come after the window's events in a frame.
            frontend->attach();
        }
        w.loadSceneNow(firstScene);

        using Clock = std::chrono::steady_clock;
        const auto frame =
            std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(FRAME_DELTA));
        auto nextFrame = Clock::now();
        auto frameStart = nextFrame;
        bool firstFrame = true;
        // The allowance keeps rounding in the clock from adding one more frame. With 0 seconds end
        // lies just below zero, so the scene loads but no frame is run. Without a time limit the
        // value is not used.
        const double end = options_.seconds.value_or(0.0) - 1e-9;
        // Stop requests are looked at between frames, so a tick that has begun is always finished
        // or ended by its own exception.
        while (!stopRequested.load() && !(frontend && frontend->quitRequested())) {
            if (options_.seconds && Time::realtimeAsDouble() >= end) {
                break;
            }
            // Headless and timed runs step by this fixed amount, so their steps do not depend on
            // the speed of the machine.
            float delta = FRAME_DELTA;
            if (frontend && !options_.seconds) {
                // Played by a person: the game keeps to the wall clock whatever the frame rate.
                const auto now = Clock::now();
                // The first frame has no earlier frame to measure from and keeps the fixed delta.
                if (!firstFrame) {
                    // Time beyond MAX_FRAME_DELTA is dropped: after a long stall the game moves on
                    // by that much only and falls behind the wall clock, instead of taking one
                    // huge step.
                    delta = std::clamp(std::chrono::duration<float>(now - frameStart).count(), 0.f,
                                       MAX_FRAME_DELTA);
                }
                frameStart = now;
            }
            firstFrame = false;
            w.tick(delta);
            if (frontend) {
                // At most 60 frames a second: a fixed delta must not outrun the clock on a fast
                // monitor, and without vsync (Xvfb) the loop would spin. A slow frame is not made up
                // for with a burst of quick ones.
                nextFrame += frame;
                const auto now = Clock::now();
                if (nextFrame < now) {
                    nextFrame = now;
                } else {
                    std::this_thread::sleep_until(nextFrame);
                }
            } else if (!options_.seconds) {
                // An open-ended run is for watching the log: keep to real time.
                nextFrame += frame;
                // Unlike the windowed case, a late nextFrame is not moved up to now. sleep_until
                // returns at once for a time already past, so after a slow frame the loop catches
                // up with quick ones. A headless run with a time limit does not sleep at all and
                // finishes as fast as it can.
                std::this_thread::sleep_until(nextFrame);
            }
        }
    } catch (const StartupError& e) {
        // Nothing has run yet that could have changed the player's files.
        const std::string message = oneLine(e.what());
        log::error("cannot start: " + message);
        std::fprintf(stderr, "barnfling: %s\n", message.c_str());
        if (frontend) {
            frontend->showStartupError(message);
        }
        code = 1;
        // Keeps the screenshot step below from running when the application never got going.
        startFailed = true;
    } catch (const std::exception& e) {
        // The exception ends the loop but not the function, so the steps below still detach the
        // input, close the window and save the settings.
        log::error(std::string("barnfling stopped: ") + e.what());
        code = 1;
    }
    // A run that broke off midway still gets its picture, though its code stays 1.
    if (frontend && !startFailed && !options_.screenshotFile.empty()) {
        try {
            frontend->saveScreenshot(options_.screenshotFile);
            log::info("Screenshot saved to " + options_.screenshotFile);
        } catch (const std::exception& e) {
            log::error(std::string("cannot save the screenshot: ") + e.what());
            code = 1;
        }
    }
    // The world holds a pointer to a local variable of this function, so it has to let go of it
    // before run() returns.
    world().removeSubsystem(&input);
    // The window goes while the scene it draws is still there.
    frontend.reset();
    try {
        // Reached after failures too, so settings changed before an error are still written. If
        // writing fails, a run that was otherwise fine returns 1.
        SettingsStore::flushInstance();
    } catch (const std::exception& e) {
        log::error(std::string("cannot save the settings: ") + e.what());
        code = 1;
    }
    return code;
}

} // namespace engine

/*
 * Exercises the code that starts and runs a game: the choice of the first scene, the parsing of
 * screen sizes and input scripts, and whole runs of AppRunner inside the test process. The run
 * tests register a scene whose builder adds a small probe component or bumps a counter, call
 * run(), then compare its exit code with what the probes recorded. Scenes, start-up steps, folders
 * and settings are process-wide, so the tests clear what they registered or redirected. One test
 * needs a forked child, because the run it checks ends the process. The last test swaps the real
 * window for a stub that answers the start-up message.
 */
#include "engine/app/AppRunner.h"

#include "engine/app/AppStart.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/platform/Files.h"
#include "engine/platform/Input.h"
#include "engine/platform/Resources.h"
#include "engine/platform/SettingsStore.h"

#include "tests/support/ScopedWorld.h"
#include "tests/support/TestDir.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>

#include <unistd.h>

using namespace engine;
using testing_support::TestDir;

namespace {

// Turns a thrown UsageError into its text, so a test can compare wording as well as type. Another
// kind of exception passes through and fails the test, and the fixed text returned when nothing
// was thrown matches none of the expected messages.
std::string usageErrorOf(const std::function<void()>& f) {
    try {
        f();
    } catch (const UsageError& e) {
        return e.what();
    }
    return "<no error>";
}

// Empties the registry when the test's scope ends, which also covers an early return from a failed
// ASSERT. Builders often capture locals of the test by reference, so they must not stay registered
// for a later test to run.
struct SceneReset {
    ~SceneReset() { SceneRegistry::clear(); }
};

TEST(AppRunner, FirstSceneChoice) {
    SceneReset reset;
    // The first expectation needs an empty registry, whatever ran earlier in the same process.
    SceneRegistry::clear();
    const std::vector<std::string> preferred{"Main", "Fallback"};
    EXPECT_EQ(usageErrorOf([&] { chooseFirstScene("", preferred); }),
              "no scenes are registered, nothing to run");
    SceneRegistry::add("Intro", [](Scene&) {});
    EXPECT_EQ(chooseFirstScene("", preferred), "Intro"); // the only one
    // With two scenes registered the only-one rule no longer applies, so the preferred list
    // decides. "Fallback" matches "Scenes/Fallback" by its last part, and "Main" is not registered
    // yet.
    SceneRegistry::add("Scenes/Fallback", [](Scene&) {});
    EXPECT_EQ(chooseFirstScene("", preferred), "Scenes/Fallback");
    // Registered last but named first in the preferred list: the list's order wins over the order
    // of registration.
    SceneRegistry::add("Scenes/Main", [](Scene&) {});
    EXPECT_EQ(chooseFirstScene("", preferred), "Scenes/Main");
    // An explicit name beats the preferred list, although "Main" is available by now.
    EXPECT_EQ(chooseFirstScene("Intro", preferred), "Intro");
    EXPECT_EQ(chooseFirstScene("Fallback"), "Scenes/Fallback"); // by its last part, as scenes load
    EXPECT_EQ(usageErrorOf([] { chooseFirstScene("Scenes/Nowhere"); }),
              "unknown scene \"Scenes/Nowhere\" (registered: Intro, Scenes/Fallback, Scenes/Main)");
    // Three scenes, no name and no preferred list leave nothing to decide by, so the call must
    // report an error rather than pick one.
    EXPECT_NE(usageErrorOf([] { chooseFirstScene(""); }).find("choose one with --scene"), std::string::npos);
}

TEST(AppRunner, ScreenSizeParsing) {
    EXPECT_EQ(parseScreenSize("1080x1920"), std::make_pair(1080, 1920));
    EXPECT_EQ(parseScreenSize("1x1"), std::make_pair(1, 1));
    // Each string breaks one rule: a missing side, a zero or negative size, a third part, a space,
    // an exponent, and a width of 99999999999, which does not fit in a 32-bit int.
    for (const char* bad : {"", "x", "1080", "1080x", "x1920", "0x10", "-5x10", "10x10x10", "10 x10", "1e3x5",
                            "99999999999x1"}) {
        EXPECT_THROW(parseScreenSize(bad), UsageError) << bad;
    }
}

TEST(AppRunner, InputScriptParsing) {
    // The file order is 0.6, 0.5, 0.6, 0.5 on purpose. A stable sort by time gives mouse down,
    // mouse up, touch moved, touch cancel, and an unstable one could swap the two events of a
    // pair.
    const auto events = parseInputScript(R"([
        {"t": 0.6, "type": "touch", "id": 2, "phase": "moved", "x": 10, "y": 20},
        {"t": 0.5, "type": "mouse", "phase": "down", "x": 540, "y": 400},
        {"t": 0.6, "type": "touch", "phase": "cancel"},
        {"t": 0.5, "type": "mouse", "button": 1, "phase": "up", "x": 1.5, "y": 2}
    ])",
                                         "s.json");
    ASSERT_EQ(events.size(), 4u);
    // Time order; equal times keep the file's order.
    EXPECT_EQ(events[0].device, ScriptEvent::Device::Mouse);
    EXPECT_EQ(events[0].position, glm::vec2(540, 400));
    // For a mouse event the id holds the button number, here the 1 given in the script.
    EXPECT_EQ(events[1].id, 1);
    EXPECT_EQ(events[1].phase, ScriptEvent::Phase::Up);
    EXPECT_EQ(events[2].id, 2);
    EXPECT_EQ(events[2].phase, ScriptEvent::Phase::Move);
    EXPECT_EQ(events[3].phase, ScriptEvent::Phase::Cancel);
    // The cancel event names no finger and no position: the id falls back to 0 and the missing "x"
    // and "y" are accepted for this phase.
    EXPECT_EQ(events[3].id, 0);

    const auto more = parseInputScript(R"([
        {"t": 1, "type": "key", "key": "BackSpace"},
        {"t": 1, "type": "key", "key": "Space", "phase": "down"},
        {"t": 1, "type": "text", "text": "Anna"},
        {"t": 1, "type": "tap", "button": "PlayButton"}
    ])",
                                       "s.json");
    ASSERT_EQ(more.size(), 4u);
    // A button without a "phase" becomes a Press, while an explicit "up" stays a single Up. An
    // entry with "axis" in place of "button" becomes a PadAxis event, with the axis name in text
    // and the deflection in value.
    const std::vector<ScriptEvent> pad = parseInputScript(R"([
        {"t": 0, "type": "gamepad", "button": "a"},
        {"t": 0, "type": "gamepad", "button": "dpleft", "phase": "up"},
        {"t": 0, "type": "gamepad", "button": "no-such-button"},
        {"t": 0, "type": "gamepad", "axis": "leftx", "value": -0.8}
    ])",
                                                          "s.json");
    ASSERT_EQ(pad.size(), 4u);
    EXPECT_EQ(pad[0].device, ScriptEvent::Device::PadButton);
    EXPECT_EQ(pad[0].phase, ScriptEvent::Phase::Press);
    EXPECT_EQ(pad[0].text, "a");
    EXPECT_EQ(pad[1].phase, ScriptEvent::Phase::Up);
    EXPECT_EQ(pad[2].text, "no-such-button"); // refused when due, with the run going on
    EXPECT_EQ(pad[3].device, ScriptEvent::Device::PadAxis);
    EXPECT_EQ(pad[3].text, "leftx");
    EXPECT_FLOAT_EQ(pad[3].value, -0.8f);
    EXPECT_EQ(more[0].device, ScriptEvent::Device::Key);
    // The same default holds for keys: no "phase" means Press, and "down" on the next event gives
    // a plain Down.
    EXPECT_EQ(more[0].phase, ScriptEvent::Phase::Press);
    EXPECT_EQ(more[0].text, "BackSpace");
    EXPECT_EQ(more[1].phase, ScriptEvent::Phase::Down);
    EXPECT_EQ(more[2].device, ScriptEvent::Device::Text);
    EXPECT_EQ(more[2].text, "Anna");
    EXPECT_EQ(more[3].device, ScriptEvent::Device::Tap);
    EXPECT_EQ(more[3].text, "PlayButton");

    // A script that must be refused, with a part of the message it must produce.
    struct Case {
        const char* json;
        const char* message;
    };
    // The rows go from the whole file (broken JSON, not a list) to single events: missing members,
    // wrong types, values out of range, and members that belong to another event type. An unknown
    // member such as "time" is refused too, so a misspelt name cannot go unnoticed.
    const Case cases[] = {
        {"{", "s.json: parse error"},
        {R"({"t":0})", "s.json: expected a JSON list of input events"},
        {R"([1])", "s.json: event 0: expected an object"},
        {R"([{"type":"mouse","phase":"down","x":1,"y":1}])", "event 0: missing \"t\""},
        {R"([{"t":-1,"type":"mouse","phase":"down","x":1,"y":1}])", "\"t\" must not be negative"},
        {R"([{"t":"0","type":"mouse","phase":"down","x":1,"y":1}])", "\"t\": expected a number"},
        {R"([{"t":0,"type":"pen","phase":"down","x":1,"y":1}])",
         "\"type\" must be \"mouse\", \"touch\", \"tap\""},
        {R"([{"t":0,"type":"key","key":"Enter"}])", "unknown key \"Enter\" (keys: Return, Escape, BackSpace"},
        {R"([{"t":0,"type":"key","key":"Return","phase":"moved"}])",
         "a key's \"phase\" is \"down\" or \"up\""},
        {R"([{"t":0,"type":"text","text":5}])", "\"text\": expected a string"},
        {R"([{"t":0,"type":"text"}])", "missing \"text\""},
        {R"([{"t":0,"type":"tap","button":"Play","x":1}])", "\"x\" does not belong to a \"tap\" event"},
        {R"([{"t":0,"type":"tap","button":0}])", "\"button\": expected a string"},
        {R"([{"t":0,"type":"mouse","phase":"moved","x":1,"y":1}])", "unknown mouse phase \"moved\""},
        {R"([{"t":0,"type":"touch","phase":"down","x":1}])", "missing \"y\""},
        {R"([{"t":0,"type":"touch","id":1.5,"phase":"down","x":1,"y":1}])", "\"id\": expected an integer"},
        {R"([{"t":0,"type":"touch","button":0,"phase":"down","x":1,"y":1}])", "\"button\" does not belong"},
        {R"([{"t":0,"type":"mouse","button":3,"phase":"down","x":1,"y":1}])", "\"button\" must be 0, 1 or 2"},
        {R"([{"t":0,"time":1,"type":"mouse","phase":"down","x":1,"y":1}])", "unknown member \"time\""},
        {R"([{"t":0,"type":"gamepad","button":"a","phase":"press"}])",
         "a gamepad button's \"phase\" is \"down\" or \"up\""},
        {R"([{"t":0,"type":"gamepad","button":1}])", "\"button\": expected a string"},
        {R"([{"t":0,"type":"gamepad"}])", "missing \"button\""},
        {R"([{"t":0,"type":"gamepad","axis":"leftx"}])", "missing \"value\""},
        {R"([{"t":0,"type":"gamepad","axis":"leftx","value":1.5}])", "\"value\" goes from -1 to 1"},
        {R"([{"t":0,"type":"gamepad","axis":"leftx","value":1,"phase":"down"}])",
         "\"phase\" does not belong to a \"gamepad\" event"},
        {R"([{"t":0,"type":"key","key":"Space","value":1}])", "\"value\" does not belong to a \"key\" event"},
    };
    for (const Case& c : cases) {
        const std::string message = usageErrorOf([&] { parseInputScript(c.json, "s.json"); });
        // Looks for a part of the message, since most rows leave out the file name and event
        // number that come before it. A script that was wrongly accepted yields "<no error>" and
        // fails here as well.
        EXPECT_NE(message.find(c.message), std::string::npos) << c.json << " -> " << message;
    }
}

// Records what the game sees, frame by frame.
struct Recorder : Component {
    struct Seen {
        std::uint64_t frame;
        bool mouseDown, mouseHeld, mouseUp;
        glm::vec2 mouse;
        std::vector<Touch> touches;
    };
    // Static because the scene builder creates the component with no arguments, so there is no
    // other way to hand it the test's vector. It must be set before the first update(), which
    // dereferences it unchecked.
    static std::vector<Seen>* log;
    void update() override {
        log->push_back({Time::frameCount(), Input::getMouseButtonDown(0), Input::getMouseButton(0),
                        Input::getMouseButtonUp(0), Input::mousePosition(), Input::touches()});
    }
};
std::vector<Recorder::Seen>* Recorder::log = nullptr;

TEST(AppRunner, HeadlessRunFeedsTheScriptAndStopsAfterTheVirtualSeconds) {
    testing_support::ScopedWorld scoped;
    SceneReset reset;
    TestDir dir;
    std::vector<Recorder::Seen> seen;
    // Set before run(), as the scene that holds the recorder is only built during it.
    Recorder::log = &seen;
    std::vector<std::string> startOrder;
    SceneRegistry::add("Scenes/Level", [&](Scene&) {
        startOrder.push_back("scene");
        createObject("Recorder").addComponent<Recorder>();
    });
    AppStart::clear();
    // The later phase is registered first, so the order checked below can only come from the
    // phases and not from the order of the add() calls.
    AppStart::add(AppStartPhase::BeforeFirstScene, "second",
                  [&] { startOrder.push_back("before first scene"); });
    AppStart::add(AppStartPhase::BeforeSplash, "first", [&] {
        startOrder.push_back("before splash");
        SettingsStore::instance().setInt("soundOn", 0); // flushed when the run ends
    });
    testing_support::writeAll(dir.file("script.json"), R"([
        {"t": 0.25, "type": "mouse", "phase": "down", "x": 540, "y": 400},
        {"t": 0.25, "type": "mouse", "phase": "up", "x": 600, "y": 400},
        {"t": 0.3, "type": "touch", "id": 4, "phase": "began", "x": 100, "y": 50},
        {"t": 0.4, "type": "touch", "id": 4, "phase": "moved", "x": 160, "y": 50},
        {"t": 0.45, "type": "touch", "id": 4, "phase": "ended", "x": 160, "y": 50}
    ])");

    AppOptions options;
    options.headless = true;
    // Virtual time: the run counts frames of 1/60 s up to this limit, so the number of frames is
    // exact and does not depend on the machine's speed.
    options.seconds = 0.5;
    options.scriptFile = dir.file("script.json");
    options.dataDir = dir.file("data");
    options.configDir = dir.file("config");
    options.width = 720;
    options.height = 1280;
    // Drops a store that an earlier test may have left, so that the value set during this run ends
    // up in this test's config folder, where it is read back below.
    SettingsStore::resetInstance();
    EXPECT_EQ(AppRunner(options).run(), 0);

    EXPECT_EQ(startOrder, (std::vector<std::string>{"before splash", "before first scene", "scene"}));
    ASSERT_EQ(seen.size(), 30u); // 0.5 s at 60 frames per second
    EXPECT_EQ(Input::screenWidth(), 720);
    EXPECT_EQ(paths::dataDir(), dir.file("data"));
    // Frame n runs at n/60 s: the click at 0.25 s lands in frame 15, its release in frame 16.
    const auto at = [&](std::uint64_t frame) -> const Recorder::Seen& { return seen.at(frame - 1); };
    EXPECT_TRUE(at(15).mouseDown && at(15).mouseHeld);
    EXPECT_FALSE(at(14).mouseDown);
    // Down and up carry the same time, 0.25 s, yet must show in separate frames. Were both applied
    // in frame 15, a game that polls the held state would never see the click.
    EXPECT_TRUE(at(16).mouseUp && !at(16).mouseHeld);
    EXPECT_EQ(at(16).mouse, glm::vec2(600, 400));
    EXPECT_FALSE(at(17).mouseUp);
    // 0.3 s * 60 = frame 18 for the touch's start. In the same way 0.4 s gives frame 24 for the
    // move and 0.45 s gives frame 27 for the end.
    ASSERT_EQ(at(18).touches.size(), 1u);
    EXPECT_EQ(at(18).touches[0].phase, TouchPhase::Began);
    EXPECT_EQ(at(18).touches[0].fingerId, 4);
    // No event is due in frame 19, so a finger that stays down is reported as stationary instead
    // of beginning again.
    EXPECT_EQ(at(19).touches[0].phase, TouchPhase::Stationary);
    EXPECT_EQ(at(24).touches[0].phase, TouchPhase::Moved);
    // The finger went from x = 100 to x = 160 with y unchanged, hence (60, 0).
    EXPECT_EQ(at(24).touches[0].deltaPosition, glm::vec2(60, 0));
    EXPECT_EQ(at(27).touches[0].phase, TouchPhase::Ended);
    // The ended touch is listed for one frame, 27, and is gone in the next.
    EXPECT_TRUE(at(28).touches.empty());
    // Reads the file through a separate store. The default of 1 differs from the stored 0, so a
    // file that was never written fails the check.
    EXPECT_EQ(SettingsStore(dir.file("config") + "/settings.json").getInt("soundOn", 1), 0);

    // Puts back the process-wide state the run changed. The folders in particular pointed into the
    // test's own directory.
    SettingsStore::resetInstance();
    AppStart::clear();
    Input::reset();
    paths::setDataDir("");
    paths::setConfigDir("");
    Resources::setAssetsDir("");
}

// Stops the run the way Ctrl+C does.
struct Interrupter : Component {
    // Counts across the run and is read after the world's objects may be gone, hence static. The
    // test sets it to 0 before it starts.
    static int frames;
    void update() override {
        if (++frames == 6) {
            std::raise(SIGINT);
        }
    }
};
int Interrupter::frames = 0;

TEST(AppRunner, OpenEndedRunKeepsToRealTimeAndStopsOnSigint) {
    testing_support::ScopedWorld scoped;
    SceneReset reset;
    TestDir dir;
    Interrupter::frames = 0;
    SceneRegistry::add("Scenes/Farm",
                       [](Scene&) { createObject("Interrupter").addComponent<Interrupter>(); });
    // No number of seconds is set, so only the signal can end this run.
    AppOptions options;
    options.headless = true;
    options.dataDir = dir.file("data");
    options.configDir = dir.file("config");
    const auto started = std::chrono::steady_clock::now();
    EXPECT_EQ(AppRunner(options).run(), 0);
    const auto elapsed = std::chrono::steady_clock::now() - started;
    EXPECT_EQ(Interrupter::frames, 6);                 // the frame that got the signal was the last
    // Six frames at 1/60 s take about 100 ms. The bound of 60 ms leaves room for timing slack, yet
    // an unpaced run would finish far sooner.
    EXPECT_GE(elapsed, std::chrono::milliseconds(60)); // 6 frames of 1/60 s, paced
    paths::setDataDir("");
    paths::setConfigDir("");
}

// A frame that never ends (here it waits for good once the stop comes) cannot keep the process
// from a stop: it ends a grace after the signal, with the reason.
struct Stuck : Component {
    void update() override {
        std::raise(SIGTERM);
        // pause() returns once a signal handler has run, so a single call could let the frame
        // finish. The loop keeps it stuck whatever arrives.
        for (;;) {
            pause();
        }
    }
};

TEST(AppRunnerDeathTest, AStopSignalEndsAGameWhoseFrameNeverEnds) {
    // Made here: the forked process that is ended leaves its folders to this one to remove.
    TestDir dir;
    // The block runs in a child process, so its world and its scene never reach this process and
    // need no SceneReset. The parent checks the exit code and the text on stderr. The wait of 10 s
    // named in the message makes this a slow test.
    EXPECT_EXIT(
        {
            testing_support::ScopedWorld scoped;
            SceneRegistry::add("Scenes/Farm", [](Scene&) { createObject("Stuck").addComponent<Stuck>(); });
            AppOptions options;
            options.headless = true;
            options.dataDir = dir.file("data");
            options.configDir = dir.file("config");
            AppRunner(options).run();
        },
        testing::ExitedWithCode(1), "stopped by a signal: the game did not come to an end within 10 s");
}

TEST(AppRunner, UsageErrorsExitWithTwoBeforeAnythingRuns) {
    testing_support::ScopedWorld scoped;
    SceneReset reset;
    TestDir dir;
    bool built = false;
    SceneRegistry::add("Scenes/Level", [&](Scene&) { built = true; });
    testing_support::writeAll(dir.file("bad.json"), R"([{"t":0}])");
    // Neither headless nor given a window to use: the error must point to --headless.
    AppOptions windowed;
    windowed.seconds = 1;
    AppOptions badScript;
    badScript.headless = true;
    badScript.scriptFile = dir.file("bad.json");
    // A copy keeps the valid part of the options, so that only the changed field is at fault. The
    // cases below are built the same way.
    AppOptions missingScript = badScript;
    missingScript.scriptFile = dir.file("none.json");
    AppOptions badScene;
    badScene.headless = true;
    badScene.scene = "Nowhere";
    AppOptions badSceneOnTwoLines = badScene;
    // The line break in the name must come out as a space ("No where"), or the error would spread
    // over two lines and fail the count below.
    badSceneOnTwoLines.scene = "No\nwhere";
    AppOptions badSeconds;
    badSeconds.headless = true;
    badSeconds.seconds = -1;
    // Folders that cannot be used: a file where the data folder should be, a config folder below a
    // file, an assets folder that is not there.
    testing_support::writeAll(dir.file("a-file"), "x");
    AppOptions badData;
    badData.headless = true;
    badData.seconds = 0; // were a folder taken, the run would end at once rather than hang
    badData.dataDir = dir.file("a-file");
    // Each folder case repairs the one before it: this one gets a usable data folder and breaks
    // the config folder, the next repairs that and breaks the assets folder. The error can then
    // name only the option under test.
    AppOptions badConfig = badData;
    badConfig.dataDir = dir.file("data");
    badConfig.configDir = dir.file("a-file") + "/config";
    AppOptions badAssets = badConfig;
    badAssets.configDir = dir.file("config");
    badAssets.assetsDir = dir.file("no-assets");
    const std::pair<const AppOptions*, const char*> cases[] = {
        {&windowed, "--headless"}, {&badScript, "bad.json"},          {&missingScript, "none.json"},
        {&badScene, "Nowhere"},    {&badSceneOnTwoLines, "No where"}, {&badSeconds, "--seconds"},
        {&badData, "--data-dir"},  {&badConfig, "--config-dir"},      {&badAssets, "--assets"},
    };
    for (const auto& [o, what] : cases) {
        testing::internal::CaptureStderr();
        const int code = AppRunner(*o).run();
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_EQ(code, 2) << what;
        // Exactly one line break means one line of output, and rfind with position 0 checks that
        // it starts with "app: ".
        EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
        EXPECT_EQ(err.rfind("app: ", 0), 0u) << err;
        EXPECT_NE(err.find(what), std::string::npos) << err;
    }
    // The one registered builder never ran, so each error came before a scene was built.
    EXPECT_FALSE(built);
    paths::setDataDir("");
    paths::setConfigDir("");
}

} // namespace

namespace {

// A window that answers the start-up message as told and closes after its first frame.
class AnsweringFrontend : public AppFrontend {
public:
    // Keeps a reference to the list: the frontend belongs to the runner, and the test reads the
    // messages after the run is over.
    AnsweringFrontend(bool goOn, std::vector<std::string>& shown) : goOn_(goOn), shown_(shown) {}
    void attach() override {}
    // Says no until a frame has been counted, which lets the scene load and then ends a run that
    // has no time limit.
    bool quitRequested() const override { return Time::frameCount() > 0; }
    void saveScreenshot(const std::string&) override {}
    bool showStartupError(const std::string& message, const std::string& label) override {
        shown_.push_back(message + " [" + label + "]");
        return goOn_;
    }

private:
    bool goOn_;
    std::vector<std::string>& shown_;
};

} // namespace

TEST(AppRunner, AStartThatCannotGoOnIsShownAndTheChoiceToStartAfreshRunsTheStartAgain) {
    for (const bool goOn : {false, true}) {
        SCOPED_TRACE(goOn ? "start afresh" : "quit");
        testing_support::ScopedWorld scoped;
        SceneReset reset;
        TestDir dir;
        int scenes = 0;
        SceneRegistry::add("Scenes/Level", [&](Scene&) { ++scenes; });
        bool putAside = false;
        int checks = 0;
        AppStart::clear();
        // Fails until the recovery callback has set putAside. The callback is handed over with the
        // error and must run only if the player agrees, after which the same step is run again and
        // passes.
        AppStart::add(AppStartPhase::BeforeFirstScene, "check", [&] {
            ++checks;
            if (!putAside) {
                throw StartupError(
                    "The saved game is damaged.", [&] { putAside = true; }, "Start a new game");
            }
        });
        std::vector<std::string> shown;
        AppOptions options;
        options.dataDir = dir.file("data");
        options.configDir = dir.file("config");
        // Not headless, so the runner takes its window from this factory.
        const int code = AppRunner(options, [&](const AppOptions&) {
                             return std::make_unique<AnsweringFrontend>(goOn, shown);
                         }).run();
        EXPECT_EQ(shown, std::vector<std::string>{"The saved game is damaged. [Start a new game]"});
        // Starting afresh gives code 0, two checks and one scene built. Quitting gives code 1, one
        // check, no scene, and putAside still false. The message is shown once either way.
        EXPECT_EQ(code, goOn ? 0 : 1);
        EXPECT_EQ(putAside, goOn);
        EXPECT_EQ(checks, goOn ? 2 : 1);
        EXPECT_EQ(scenes, goOn ? 1 : 0);
        AppStart::clear();
    }
}

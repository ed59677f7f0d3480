#include "app/CliHelp.h"
#include "app/barnfling/StartCheck.h"
#include "app/barnfling/WindowFrontend.h"
#include "content/Content.h"

#include "_Packages/Quillfen/DemoMode/Scripts/DemoTouch.h"

#include "Scripts/GameSystem/SceneNames.h"

#include "engine/app/AppRunner.h"
#include "engine/app/AppStart.h"
#include "engine/core/Calendar.h"
#include "engine/core/World.h"
#include "engine/platform/Resources.h"
#include "engine/platform/SettingsStore.h"
#include "engine/services/MainThreadTasks.h"
#include "engine/services/ServiceSettings.h"
#include "engine/services/UrlOpener.h"

#include <CLI/CLI.hpp>

#include <cstdio>
#include <optional>
#include <string>

namespace {

namespace SceneNames = GameSystem::SceneNames;

constexpr const char* VERSION = BARNFLING_VERSION; // the project's, from CMake

// --demo-touches: every scene's demo overlay is switched on as the scene loads (the scenes ship
// it switched off).
void switchOnDemoTouches(engine::Scene&) {
    for (auto* demo : engine::world().findObjectsOfType<Quillfen::DemoMode::Scripts::DemoTouch>(true)) {
        demo->isActive = true;
    }
}

} // namespace

int main(int argc, char** argv) {
    // Installed, the resources are in ../share/games/barnfling beside the program's folder (apart
    // from the player's own data in $XDG_DATA_HOME/barnfling).
    engine::Resources::useInstalledAssets("games/barnfling");
    engine::AppOptions options;
    options.programName = "barnfling";
    // The farm is the hub; a build without it starts on a level.
    const std::string farmScene(SceneNames::FARM);
    const std::string levelScene(SceneNames::LEVEL);
    options.preferredScenes = {farmScene, levelScene};
    // Of the data folder a run reads only the save and the daily level's progress; a recording
    // keeps nothing else of it.
    options.recordedDataFiles = {"stats.dat", "daily.dat"};
    engine::Network::setEnvironmentVariable("BARNFLING_NETWORK");
    std::string size;
    std::string network;
    std::string ads;
    std::string analytics;
    engine::ServiceSettings services;
    bool demoTouches = false;
    std::string date;

    CLI::App app{"Barnfling: kick animals into the playfield, merge them, grow your farm.", "barnfling"};
    app.set_version_flag("--version", std::string("barnfling ") + VERSION);
    app.add_flag("--headless", options.headless,
                 "Run without window and audio; clocks advance 1/60 s per frame");
    app.add_flag("--fullscreen", options.fullscreen, "Open the window full screen (F11 toggles it)");
    app.add_option("--data-dir", options.dataDir,
                   "Folder of the save file (default $XDG_DATA_HOME/barnfling)");
    app.add_option("--config-dir", options.configDir,
                   "Folder of the settings (default $XDG_CONFIG_HOME/barnfling)");
    app.add_option("--seed", options.seed, "Seed of the random source")->check(cli_help::seedRange());
    app.add_option("--seconds", options.seconds, "Seconds to run at 1/60 s per frame, then exit");
    app.add_option("--record", options.recordFile,
                   "Write what this run does (touches, mouse, keys and time steps per frame) to FILE, "
                   "for --replay");
    app.add_option("--replay", options.replayFile,
                   "Play a recorded run again, with its save and settings, headless or in a window");
    app.add_option("--size", size,
                   "Window size, WIDTHxHEIGHT (default 540x960); headless, the screen in pixels "
                   "(default 1080x1920)");
    app.add_option("--scene", options.scene,
                   "First scene: " + farmScene + ", " + levelScene + " or " +
                       std::string(SceneNames::CONSENT) + " (default " + farmScene + ", " + levelScene +
                       " while there is no farm)");
    app.add_option("--assets", options.assetsDir,
                   "Folder of the packaged resources (default " + engine::Resources::assetsDir() + ")");
    app.add_option("--script", options.scriptFile, "JSON list of timed touch and mouse events");
    app.add_option("--log-file", options.logFile, "Also append the log to this file");
    app.add_option("--network", network,
                   "Network reachability to report: auto (the machine's own), none, lan or carrier");
    app.add_option(
        "--screenshot", options.screenshotFile,
        "Write a PNG of the last frame to this file when the run ends (with a window; F12 saves one "
        "into the data folder at any time)");
    app.add_flag("--demo-touches", demoTouches, "Show the player's touches as icons, for demo recordings");
    app.add_option("--ads", ads,
                   "Rewarded ads: ready, no-fill, load-error or offline (no network); default the stored "
                   "setting \"ads\", else ready");
    app.add_option("--ad-seconds", services.adSeconds,
                   "Length of a rewarded ad in seconds; default the stored setting \"adSeconds\", else 5");
    app.add_option("--analytics", analytics,
                   "Analytics: ok, missing (its dependency check fails) or failing (every event fails); "
                   "default the stored setting \"analytics\", else ok");

    app.add_option("--date", date, "Today's date, YYYY-MM-DD, for the daily level (default the local date)");

    cli_help::fitHelp(app);

    try {
        app.parse(argc, argv);
        // Output files are checked before the run, not found unwritable at its end.
        for (const std::string* out : {&options.recordFile, &options.screenshotFile, &options.logFile}) {
            if (!out->empty()) {
                if (const auto why = cli_help::unwritableFile(*out)) {
                    throw engine::UsageError(*why);
                }
            }
        }
        if (!date.empty()) {
            const std::optional<engine::CalendarDate> today = engine::CalendarDate::parse(date);
            if (!today) {
                throw engine::UsageError("--date: expected a date YYYY-MM-DD, got \"" + date + "\"");
            }
            engine::calendar::setToday(today);
        }
        if (!size.empty()) {
            std::tie(options.width, options.height) = engine::parseScreenSize(size);
        }
        if (!network.empty()) {
            options.network = engine::Network::parseOverride(network);
            if (!options.network) {
                throw engine::UsageError("--network: expected auto, none, lan or carrier, got \"" + network +
                                         "\"");
            }
        }
        if (!ads.empty() && !(services.ads = engine::parseAdNetworkMode(ads))) {
            throw engine::UsageError("--ads: expected ready, no-fill, load-error or offline, got \"" + ads +
                                     "\"");
        }
        if (services.adSeconds && !engine::ServiceSettings::validAdSeconds(*services.adSeconds)) {
            throw engine::UsageError("--ad-seconds: expected seconds from 0 to 600");
        }
        if (!analytics.empty() && !(services.analytics = engine::parseAnalyticsMode(analytics))) {
            throw engine::UsageError("--analytics: expected ok, missing or failing, got \"" + analytics +
                                     "\"");
        }
    } catch (const CLI::ParseError& e) {
        if (e.get_exit_code() == 0) { // --help, --version
            return app.exit(e);
        }
        std::fprintf(stderr, "barnfling: %s (see --help)\n", engine::oneLine(e.what()).c_str());
        return 2;
    } catch (const engine::UsageError& e) {
        std::fprintf(stderr, "barnfling: %s\n", engine::oneLine(e.what()).c_str());
        return 2;
    }

    // Before the content's start-up hooks: the analytics sender starts with the mode in force.
    engine::AppStart::add(engine::AppStartPhase::BeforeSplash, "services",
                          [services, headless = options.headless] {
                              services.apply(engine::SettingsStore::instance());
                              engine::UrlOpener::instance().setLaunchEnabled(!headless);
                          });
    // A game without words is no game: the font first.
    registerFontCheck();
    // Before anything reads or writes the data folder: one game per folder.
    registerDataFolderCheck();
    // The start-up's splash: answers already in (the analytics' dependency check) come before the
    // first scene touches the game state, so that a fresh install reports its first run.
    engine::AppStart::add(engine::AppStartPhase::BeforeFirstScene, "splash",
                          [] { engine::MainThreadTasks::instance().runDue(); });
    registerContent();
    {
        // A scene name the runner refuses is reported by the runner.
        bool levelSceneFirst = false;
        try {
            levelSceneFirst =
                engine::chooseFirstScene(options.scene, options.preferredScenes) == SceneNames::LEVEL;
        } catch (const engine::UsageError&) {
        }
        registerStartCheck(levelSceneFirst);
    }
    if (demoTouches) {
        engine::world().sceneLoaded.subscribe(&switchOnDemoTouches);
    }
    return engine::AppRunner(options, &WindowFrontend::open).run();
}

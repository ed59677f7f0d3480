// The built game played headless through its windows by scripted taps on their buttons, judged
// from its log and its save file, as a player's session would be:
//   build/barnfling --headless --scene Scenes/Level --script FILE --seconds S --ads ready
#include "Scripts/GameSystem/Daily/DailyLevel.h"
#include "Scripts/GameSystem/GameDataManager.h"
#include "Scripts/GameSystem/Level/LevelManager.h"

#include "engine/core/Log.h"
#include "engine/platform/Files.h"

#include "tests/support/CommandRun.h"
#include "tests/support/TestDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using GameSystem::GameDataManager;
using GameSystem::GameDataStructure;

using GameRun = testing_support::CommandRun;

class LevelWindowsCli : public testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "barnfling-level-windows-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir = pattern;
    }
    void TearDown() override { fs::remove_all(dir); }

    // Reads or writes the save in the run's data folder as the game does.
    GameDataStructure withSave(const std::function<void(GameDataManager&)>& change = {}) {
        engine::log::setConsole(false);
        engine::paths::setDataDir((dir / "data").string());
        GameDataManager::discardInstance();
        GameDataManager& data = GameDataManager::getInstance();
        if (change) {
            change(data);
            data.saveState();
        }
        GameDataStructure state = data.stats;
        GameDataManager::discardInstance();
        engine::paths::setDataDir("");
        engine::log::setConsole(true);
        return state;
    }

    // With `writesFail`, the kernel refuses every write to a file of the run (a file size limit
    // of 0, which binds root too; its signal ignored, so a write fails as on a full disk). The
    // log reaches the test through a pipe, which the limit does not bind.
    GameRun play(const std::string& script, double seconds, const std::string& ads = "ready",
                 bool writesFail = false) {
        const std::string command =
            std::string(writesFail ? "trap '' XFSZ; ulimit -f 0; exec " : "") + BARNFLING_BINARY_DIR +
            "/barnfling --headless --scene Scenes/Level --seed 7 --ads " + ads +
            " --ad-seconds 1 --data-dir " + (dir / "data").string() + " --config-dir " +
            (dir / "config").string() + " --script " +
            (fs::path(BARNFLING_SOURCE_DIR) / "tests/e2e/level_windows" / script).string() + " --seconds " +
            std::to_string(seconds) + " 2>&1";
        return testing_support::runCommand(command);
    }

    // A run of the script at `script` (a path), starting in `scene`, with `extra` flags.
    GameRun playScript(const fs::path& script, double seconds, const std::string& scene,
                       const std::string& extra = "") {
        const std::string command = std::string(BARNFLING_BINARY_DIR) + "/barnfling --headless --scene " +
                                    scene + " --seed 7 --ads ready --ad-seconds 1 --data-dir " +
                                    (dir / "data").string() + " --config-dir " + (dir / "config").string() +
                                    " --script " + script.string() + " --seconds " + std::to_string(seconds) +
                                    " " + extra + " 2>&1";
        return testing_support::runCommand(command);
    }

    // The level was left for the farm.
    static bool wentToTheFarm(const GameRun& run) { return run.count("Scene loaded: Scenes/Farm") == 1; }

    fs::path dir;
};

const std::string LEVEL_LOADED = "Scene loaded: Scenes/Level";

// Level 0 won with one kick; the win window's continue saves the next level and goes to the farm.
TEST_F(LevelWindowsCli, WinTheFirstLevelAndContinueSavesTheNextOne) {
    const GameRun run = play("win_continue.json", 6.0);
    ASSERT_EQ(run.code, 0) << run.all();
    EXPECT_EQ(run.count("[Event triggered]: Level win!"), 1u) << run.all();
    EXPECT_EQ(run.countStarting("[error] script: "), 0u) << run.all();
    EXPECT_TRUE(wentToTheFarm(run)) << run.all();
    EXPECT_EQ(withSave().availableLevel, 1);
}

// A gamepad's A alone: the kick straight on wins level 0, and A again takes the win window's main
// button to the farm.
TEST_F(LevelWindowsCli, ALevelIsKickedWonAndLeftToTheFarmByButtonAAlone) {
    const GameRun run = play("win_gamepad.json", 6.0);
    ASSERT_EQ(run.code, 0) << run.all();
    EXPECT_EQ(run.count("[Event triggered]: Level win!"), 1u) << run.all();
    EXPECT_EQ(run.countStarting("[error] "), 0u) << run.all();
    EXPECT_TRUE(wentToTheFarm(run)) << run.all();
    EXPECT_EQ(withSave().availableLevel, 1);
}

// Start pauses and B answers the pause dialog (without B the kick would meet a paused level); a
// button SDL does not have is one line and the run goes on; on the win window the d-pad shows the
// focus on its first button and A takes it.
TEST_F(LevelWindowsCli, StartPausesBGoesBackAndTheDpadFocusIsTakenByA) {
    const GameRun run = play("gamepad_pause.json", 10.0);
    ASSERT_EQ(run.code, 0) << run.all();
    EXPECT_EQ(run.count("[Event triggered]: Level win!"), 1u) << run.all();
    EXPECT_EQ(run.countStarting("[error] "), 1u) << run.all();
    EXPECT_EQ(run.count("[error] script: no gamepad button \"select\""), 1u) << run.all();
    EXPECT_TRUE(wentToTheFarm(run)) << run.all();
}

// The last egg's kick that wins the level is a win: no "Out of eggs" on the way, and the next
// level is saved.
TEST_F(LevelWindowsCli, TheLastEggWinsTheLevel) {
    withSave([](GameDataManager& data) { data.eggs().setValue(1); });
    const GameRun run = play("win_continue.json", 8.0);
    ASSERT_EQ(run.code, 0) << run.all();
    EXPECT_EQ(run.count("[Event triggered]: Level win!"), 1u) << run.all();
    EXPECT_EQ(run.count("[Event triggered]: Out of eggs!"), 0u) << run.all();
    EXPECT_EQ(run.countStarting("[error] script: "), 0u) << run.all();
    EXPECT_TRUE(wentToTheFarm(run)) << run.all();
    const GameDataStructure saved = withSave();
    EXPECT_EQ(saved.availableLevel, 1);
    EXPECT_EQ(saved.eggs.value(), 0);
}

// The window losing the focus pauses the level with the pause dialog: its stay button is there to
// tap (once: the second tap finds the dialog gone).
TEST_F(LevelWindowsCli, LosingTheFocusOpensThePauseDialog) {
    const GameRun run = play("focus_lost.json", 5.0);
    ASSERT_EQ(run.code, 0) << run.all();
    EXPECT_EQ(run.count("[error] script: no active, interactable button named \"StayButton\" to tap"), 1u)
        << run.all();
    EXPECT_EQ(run.countStarting("[error] script: "), 1u) << run.all();
}

// Two kicks that miss, the time runs out, and the retry starts the same level again.
TEST_F(LevelWindowsCli, LoseOnTimeAndRetryStartsTheLevelAgain) {
    const GameRun run = play("lose_retry.json", 64.0);
    ASSERT_EQ(run.code, 0) << run.all();
    EXPECT_EQ(run.count("[Event triggered]: Time is up!"), 1u) << run.all();
    EXPECT_EQ(run.count(LEVEL_LOADED), 2u) << run.all();
    EXPECT_EQ(run.count("[Event triggered]: Level is loaded!"), 2u) << run.all();
    EXPECT_EQ(run.countStarting("[error] script: "), 0u) << run.all();
    EXPECT_EQ(withSave().availableLevel, 0);
}

// Time up, "+15 s" with an ad watched to its end: the level goes on and its time is up again 15 s
// later, when the dialog offers no second "+15 s" and its retry starts the level afresh.
TEST_F(LevelWindowsCli, TimeUpThenMoreTimeForAnAdGoesOnAndTimesUpAgain15SecondsLater) {
    withSave([](GameDataManager& data) { data.termsOfUseAccepted().setValue(true); });
    // Timed from the first level's own limit, whatever the shipped levels make it.
    const double limit = GameSystem::Level::LevelManager::readConfigResource().at(0).levelParams.levelMaxTime;
    ASSERT_GT(limit, 5.0);
    const double moreTimeAt = limit + 1.5;
    // The ad lasts 1 s; the dialog closes with its end and the level goes on for 15 s.
    const double secondTimeUp = moreTimeAt + 1.0 + 15.0;
    const fs::path script = dir / "more_time.json";
    const auto tap = [](double t, const char* name) {
        return "{\"t\": " + std::to_string(t) + ", \"type\": \"tap\", \"button\": \"" + name + "\"}";
    };
    std::ofstream(script) << R"([
      {"t": 0.5, "type": "mouse", "phase": "down", "x": 700, "y": 300},
      {"t": 0.6, "type": "mouse", "phase": "move", "x": 160, "y": 300},
      {"t": 0.8, "type": "mouse", "phase": "up", "x": 160, "y": 300},
    )" << tap(moreTimeAt, "MoreTimeButton")
                          << ",\n"
                          << tap(secondTimeUp + 1.5, "MoreTimeButton") << ",\n"
                          << tap(secondTimeUp + 2.0, "RetryButton") << "]";
    const GameRun before = playScript(script, secondTimeUp - 1.0, "Scenes/Level");
    ASSERT_EQ(before.code, 0) << before.all();
    EXPECT_EQ(before.count("More time after a rewarded ad: +15 s."), 1u) << before.all();
    EXPECT_EQ(before.count("[Event triggered]: Time is up!"), 1u) << "still going 14 s on" << before.all();
    EXPECT_EQ(before.count("[Analytics info]: sent event level_more_time_0"), 1u) << before.all();

    const GameRun after = playScript(script, secondTimeUp + 3.0, "Scenes/Level");
    ASSERT_EQ(after.code, 0) << after.all();
    EXPECT_EQ(after.count("[Event triggered]: Time is up!"), 2u) << after.all();
    EXPECT_EQ(after.count("[Event triggered]: Time added!"), 1u) << after.all();
    EXPECT_EQ(after.count("[error] script: no active, interactable button named \"MoreTimeButton\" to tap"),
              1u)
        << "offered once a play" << after.all();
    EXPECT_EQ(after.count(LEVEL_LOADED), 2u) << after.all();
    EXPECT_EQ(withSave().availableLevel, 0);
}

// The daily level is the date's: two runs on 2027-03-05 open the same one, 2027-03-06 another.
TEST_F(LevelWindowsCli, TheDailyLevelIsTheDatesOwn) {
    withSave([](GameDataManager& data) {
        data.termsOfUseAccepted().setValue(true);
        data.farmConfig().farmName = "Barn";
        data.enableLevel(GameSystem::Daily::DailyLevel::FIRST_LEVEL_WITH_DAILY);
    });
    // The packaged resources with a daily set of three of our own.
    const fs::path assets = dir / "assets";
    const fs::path source = fs::path(BARNFLING_SOURCE_DIR) / "content/assets";
    fs::create_directories(assets / "LevelConfigs");
    for (const auto& entry : fs::directory_iterator(source)) {
        if (entry.path().filename() != "LevelConfigs") {
            fs::create_directory_symlink(entry.path(), assets / entry.path().filename());
        }
    }
    fs::create_symlink(source / "LevelConfigs/levels.json", assets / "LevelConfigs/levels.json");
    fs::copy_file(fs::path(BARNFLING_SOURCE_DIR) / "tests/integration/windows/daily_levels.json",
                  assets / "LevelConfigs/daily.json");
    const fs::path script = dir / "daily.json";
    std::ofstream(script) << R"([{"t": 1.0, "type": "tap", "button": "DailyButton"}])";
    const auto dailyLine = [&](const std::string& date) {
        const GameRun run =
            playScript(script, 2.0, "Scenes/Farm", "--assets " + assets.string() + " --date " + date);
        EXPECT_EQ(run.code, 0) << run.all();
        EXPECT_EQ(run.count(LEVEL_LOADED), 1u) << run.all();
        EXPECT_EQ(run.countStarting("[error] "), 0u) << run.all();
        const std::string prefix = "Daily level " + date + ": ";
        for (const std::string& line : run.lines) {
            if (line.rfind(prefix, 0) == 0) {
                return line.substr(prefix.size());
            }
        }
        ADD_FAILURE() << "no daily level opened on " << date << "\n" << run.all();
        return std::string();
    };
    const std::string first = dailyLine("2027-03-05");
    EXPECT_EQ(dailyLine("2027-03-05"), first);
    const std::string next = dailyLine("2027-03-06");
    EXPECT_NE(next, first);
    for (const std::string& id : {first, next}) {
        EXPECT_TRUE(id == "10" || id == "11" || id == "12") << id;
    }
    EXPECT_EQ(withSave().availableLevel, GameSystem::Daily::DailyLevel::FIRST_LEVEL_WITH_DAILY);
}

// The last egg kicked (out of eggs once it has come to rest), "Get eggs", an ad watched for eggs,
// the shop closed: the out-of-eggs
// dialog closes with it (its button is gone when the script taps it again). Without an ad to
// show the tap on the ad row gives nothing, and the dialog stays with its ways on.
TEST_F(LevelWindowsCli, RunOutOfEggsAndBuyEggsWithAnAd) {
    for (const std::string ads : {"ready", "no-fill"}) {
        SCOPED_TRACE(ads);
        withSave([](GameDataManager& data) { data.eggs().setValue(1); });
        const GameRun run = play("eggs_ad.json", 10.5, ads);
        ASSERT_EQ(run.code, 0) << run.all();
        EXPECT_EQ(run.count("[Event triggered]: Out of eggs!"), 1u) << run.all();
        EXPECT_EQ(run.count("[Shop Event] Egg shop closed"), 1u) << run.all();
        const GameDataStructure saved = withSave();
        if (ads == "ready") {
            EXPECT_EQ(run.countStarting("Rewarded ad rewarded the user."), 1u) << run.all();
            EXPECT_EQ(
                run.count("[error] script: no active, interactable button named \"GetEggsButton\" to tap"),
                1u)
                << run.all();
            EXPECT_EQ(run.countStarting("[error] script: "), 1u) << run.all();
            EXPECT_GE(saved.eggs.value(), 12);
            EXPECT_LE(saved.eggs.value(), 24);
            EXPECT_EQ(saved.adsWatched, 1);
        } else {
            EXPECT_EQ(run.countStarting("Rewarded ad rewarded the user."), 0u) << run.all();
            EXPECT_EQ(run.countStarting("[error] script: "), 0u) << "the dialog is still open" << run.all();
            EXPECT_EQ(saved.eggs.value(), 0)
                << "nothing bought, and the egg kicked stays spent when the game ends";
        }
    }
}

// What the game did, leaving out the lines that tell of the failed writes, and the one-time
// hints (the plays share one player's settings, so the first play has seen them for the rest).
std::vector<std::string> whatItDid(const GameRun& run) {
    std::vector<std::string> lines;
    for (const std::string& line : run.lines) {
        // The analytics sink writes to the data folder too: it says "sent" only when it could.
        if (line.rfind("[error] ", 0) != 0 && line.rfind("Notice: ", 0) != 0 &&
            line.rfind("barnfling: ", 0) != 0 && line.rfind("[Analytics info]: sent event ", 0) != 0 &&
            line.rfind("Hint: ", 0) != 0) {
            lines.push_back(line);
        }
    }
    return lines;
}

// Every way on from a level's windows (continue, retry, farm, the egg shop) goes on exactly as
// with a working disk when no save can be written; the player is told once why progress is not
// kept, the save on disk stays as it was, and the run ends with the reason and exit code 1.
TEST_F(LevelWindowsCli, EveryWayOnWorksWhenNoSaveCanBeWritten) {
    const struct {
        const char* script;
        double seconds;
        int eggs;
    } plays[] = {
        {"win_continue.json", 6.0, 100},
        {"lose_retry.json", 64.0, 100},
        {"lose_farm.json", 64.0, 100},
        {"eggs_ad.json", 10.5, 1},
    };
    for (const auto& p : plays) {
        SCOPED_TRACE(p.script);
        const auto prepare = [this, &p] {
            fs::remove_all(dir / "data");
            withSave([&p](GameDataManager& data) { data.eggs().setValue(p.eggs); });
        };
        prepare();
        const GameRun working = play(p.script, p.seconds);
        ASSERT_EQ(working.code, 0) << working.all();

        prepare();
        const std::string before = testing_support::readAll(dir / "data/stats.dat");
        const GameRun failing = play(p.script, p.seconds, "ready", true);
        EXPECT_EQ(whatItDid(failing), whatItDid(working)) << failing.all();
        // A headless run races through its frames, so it may end before a write's outcome is
        // back; the notice itself is the farm's integration test's. Never more than once, though.
        EXPECT_LE(failing.count("Notice: Your progress cannot be saved: disk full. You can play on; the "
                                "game tries again at the next save."),
                  1u)
            << failing.all();
        EXPECT_EQ(failing.code, 1) << failing.all();
        EXPECT_EQ(failing.count("barnfling: progress not saved (disk full): cannot write " +
                                (dir / "data/stats.dat").string() + ": File too large"),
                  1u)
            << failing.all();
        EXPECT_EQ(testing_support::readAll(dir / "data/stats.dat"), before);
    }
}

} // namespace

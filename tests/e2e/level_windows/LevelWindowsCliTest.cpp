// The built game played headless through its windows by scripted taps on their buttons, judged
// from its log and its save file, as a player's session would be:
//   build/barnfling --headless --scene Scenes/Level --script FILE --seconds S --ads ready
#include "Scripts/GameSystem/GameDataManager.h"

#include "engine/core/Log.h"
#include "engine/platform/Files.h"

#include "tests/support/CommandRun.h"
#include "tests/support/TestDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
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

// The built game played headless through its windows by scripted taps on their buttons, judged
// from its log and its save file, as a player's session would be:
//   build/barnfling --headless --scene Scenes/Level --script FILE --seconds S --ads ready
#include "Scripts/GameSystem/GameDataManager.h"

#include "engine/core/Log.h"
#include "engine/platform/Files.h"

#include "tests/support/CommandRun.h"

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

    GameRun play(const std::string& script, double seconds, const std::string& ads = "ready") {
        const std::string command =
            std::string(BARNFLING_BINARY_DIR) + "/barnfling --headless --scene Scenes/Level --seed 7 --ads " +
            ads + " --ad-seconds 1 --data-dir " + (dir / "data").string() + " --config-dir " +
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
            EXPECT_EQ(saved.eggs.value(), 1) << "nothing bought, nothing spent saved";
        }
    }
}

} // namespace

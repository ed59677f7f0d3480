// The built game plays the save's level headless from a script of touches and prints the game's
// log lines, so a run can be judged from outside:
//   build/barnfling --headless --scene Scenes/Level --data-dir D --script FILE --seconds S
#include "Scripts/GameSystem/GameDataManager.h"

#include "engine/core/Log.h"
#include "engine/platform/Files.h"

#include "tests/support/CommandRun.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

using GameRun = testing_support::CommandRun;

class LevelCli : public testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "barnfling-level-cli-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir = pattern;
    }
    void TearDown() override { fs::remove_all(dir); }

    // A save file that has reached `level`, written as the game writes it.
    void saveAtLevel(int level) {
        engine::log::setConsole(false);
        engine::paths::setDataDir((dir / "data").string());
        GameSystem::GameDataManager::discardInstance();
        GameSystem::GameDataManager::getInstance().enableLevel(level);
        GameSystem::GameDataManager::getInstance().saveState();
        GameSystem::GameDataManager::discardInstance();
        engine::paths::setDataDir("");
        engine::log::setConsole(true);
    }

    // The state the save file holds, read as the game reads it.
    GameSystem::GameDataStructure saved() {
        engine::log::setConsole(false);
        engine::paths::setDataDir((dir / "data").string());
        GameSystem::GameDataManager::discardInstance();
        GameSystem::GameDataStructure state = GameSystem::GameDataManager::getInstance().stats;
        GameSystem::GameDataManager::discardInstance();
        engine::paths::setDataDir("");
        engine::log::setConsole(true);
        return state;
    }

    GameRun play(const std::string& script, double seconds) {
        const std::string command =
            std::string(BARNFLING_BINARY_DIR) +
            "/barnfling --headless --scene Scenes/Level --seed 7 --data-dir " + (dir / "data").string() +
            " --config-dir " + (dir / "config").string() + " --script " +
            (fs::path(BARNFLING_SOURCE_DIR) / "tests/e2e/level_cli" / script).string() + " --seconds " +
            std::to_string(seconds) + " 2>&1";
        return testing_support::runCommand(command);
    }

    fs::path dir;
};

const std::string LOADED = "[Event triggered]: Level is loaded!";
const std::string MERGED = "[Event triggered]: Object merged!";
const std::string COMPLETE = "[Event triggered]: Level goals complete!";
const std::string WIN = "[Event triggered]: Level win!";
const std::string TIME_UP = "[Event triggered]: Time is up!";

// Level 0 asks for one hatchling; an egg waits straight ahead of the launcher.
TEST_F(LevelCli, OneStraightKickWinsTheFirstLevel) {
    const GameRun run = play("win_level0.json", 4.0);
    ASSERT_EQ(run.code, 0) << run.all();
    EXPECT_EQ(run.count("Merge!"), 1u) << run.all();
    EXPECT_EQ(run.count(MERGED), 1u);
    EXPECT_EQ(run.count(COMPLETE), 1u);
    EXPECT_EQ(run.count(WIN), 1u);
    EXPECT_EQ(run.count(TIME_UP), 0u);
    EXPECT_LT(run.indexOf(LOADED), run.indexOf("Merge!"));
    EXPECT_LT(run.indexOf(COMPLETE), run.indexOf(WIN));
    for (const std::string& line : run.lines) {
        EXPECT_EQ(line.find("rror"), std::string::npos) << line;
    }
}

// A game that ends in the level (here the run's end; the window's close and a signal end it the
// same way) leaves it as its ways out do: the eggs kicked stay spent, and a won level, already
// moved on, keeps its star and coins rather than being skipped without them.
TEST_F(LevelCli, AGameEndedInTheLevelKeepsTheEggsSpentAndTheWin) {
    const GameRun lost = play("lose_level0.json", 5.0); // two kicks, no merge, time still running
    ASSERT_EQ(lost.code, 0) << lost.all();
    const GameSystem::GameDataStructure afterKicks = saved();
    EXPECT_EQ(afterKicks.eggs.value(), 98) << lost.all();
    EXPECT_EQ(afterKicks.availableLevel, 0);
    EXPECT_EQ(afterKicks.stars.value(), 0);

    fs::remove_all(dir / "data");
    const GameRun won = play("win_level0.json", 4.0); // ends on the win window
    ASSERT_EQ(won.code, 0) << won.all();
    ASSERT_EQ(won.count(WIN), 1u) << won.all();
    const GameSystem::GameDataStructure afterWin = saved();
    EXPECT_EQ(afterWin.availableLevel, 1) << won.all();
    EXPECT_EQ(afterWin.stars.value(), 1) << "the win's star";
    EXPECT_GT(afterWin.coins.value(), 50) << "the time left's coins";
    EXPECT_EQ(afterWin.eggs.value(), 99) << "one kick";
}

// Two wide kicks to either side miss the egg, and the 60 s run out.
TEST_F(LevelCli, KicksThatMissLoseTheFirstLevelWhenTimeRunsOut) {
    const GameRun run = play("lose_level0.json", 62.0);
    ASSERT_EQ(run.code, 0) << run.all();
    EXPECT_EQ(run.count(LOADED), 1u) << run.all();
    EXPECT_EQ(run.count("Merge!"), 0u) << run.all();
    EXPECT_EQ(run.count(TIME_UP), 1u) << run.all();
    EXPECT_EQ(run.count(WIN), 0u);
}

// The same script wins level 2 (an egg each side of a haystack, two hatchlings to breed) and
// misses the egg of level 0: the run plays the level the save has reached.
TEST_F(LevelCli, TheRunPlaysTheLevelTheSaveHasReached) {
    const GameRun fresh = play("win_level2.json", 6.0);
    EXPECT_EQ(fresh.count(WIN), 0u) << fresh.all();

    fs::remove_all(dir / "data");
    saveAtLevel(2);
    const GameRun saved = play("win_level2.json", 6.0);
    ASSERT_EQ(saved.code, 0) << saved.all();
    EXPECT_EQ(saved.count("Merge!"), 2u) << saved.all();
    EXPECT_EQ(saved.count(COMPLETE), 1u) << saved.all();
    EXPECT_EQ(saved.count(WIN), 1u);
}

// The keyboard plays as the finger does: Space alone kicks straight into level 0's egg; in level
// 2, Left held aims at the left egg, Space kicks, then Right held turns past the middle to the
// right egg, and Space kicks again: two merges and the win.
TEST_F(LevelCli, ArrowKeysAimAndSpaceKicks) {
    const GameRun straight = play("keys_level0.json", 4.0);
    ASSERT_EQ(straight.code, 0) << straight.all();
    EXPECT_EQ(straight.count("Merge!"), 1u) << straight.all();
    EXPECT_EQ(straight.count(WIN), 1u) << straight.all();

    fs::remove_all(dir / "data");
    saveAtLevel(2);
    const GameRun aimed = play("keys_level2.json", 6.0);
    ASSERT_EQ(aimed.code, 0) << aimed.all();
    EXPECT_EQ(aimed.count("Merge!"), 2u) << aimed.all();
    EXPECT_EQ(aimed.count(WIN), 1u) << aimed.all();
    for (const std::string& line : aimed.lines) {
        EXPECT_EQ(line.find("rror"), std::string::npos) << line;
    }
}

} // namespace

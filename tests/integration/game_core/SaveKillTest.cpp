// A game killed at any moment of a save leaves a save that loads and holds one of the states it
// wrote; what the killed save left behind goes at the next start.
#include "Scripts/GameSystem/GameDataManager.h"

#include "tests/support/TestDir.h"

#include "engine/core/Log.h"
#include "engine/platform/Files.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <optional>
#include <random>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using GameSystem::GameDataManager;

int temporaries(const fs::path& dir) {
    int count = 0;
    for (const auto& entry : fs::directory_iterator(dir)) {
        count += entry.path().filename().string().rfind(".stats.dat.tmp-", 0) == 0 ? 1 : 0;
    }
    return count;
}

TEST(SaveKill, AKilledSaveLeavesAWholeStateAndItsLeftoversGoAtTheNextStart) {
    testing_support::TestDir dir;
    engine::paths::setDataDir(dir.path().string());
    engine::log::setConsole(false);
    GameDataManager::discardInstance();
    GameDataManager::getInstance().saveState(); // availableLevel 0 on disk before the first kill
    ASSERT_TRUE(GameDataManager::getInstance().finishSaving());

    std::mt19937 random(12345);
    constexpr int KILLS = 40;
    int leftBehind = 0;
    int lastLevel = 0;
    for (int kill = 0; kill < KILLS; ++kill) {
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // Saves through the game's own path, each state one level on, until killed.
            GameDataManager::discardInstance();
            GameDataManager& game = GameDataManager::getInstance();
            for (;;) {
                game.enableNextLevel();
                game.saveState();
            }
        }
        ::usleep(std::uniform_int_distribution<useconds_t>(200, 20000)(random));
        ::kill(child, SIGKILL);
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status));
        leftBehind += temporaries(dir.path()) > 0 ? 1 : 0;

        // The file is whole: it loads, and holds a state a child wrote: every child goes on from
        // the one before it, one level a save, so the level on disk never goes back.
        std::optional<GameSystem::GameDataStructure> state;
        ASSERT_NO_THROW(state = GameDataManager::readSaveFile(GameDataManager::saveFilePath()))
            << "kill " << kill;
        ASSERT_TRUE(state);
        EXPECT_GE(state->availableLevel, lastLevel);
        lastLevel = state->availableLevel;

        // The next start takes the state and clears what the killed save left.
        GameDataManager::discardInstance();
        EXPECT_EQ(GameDataManager::getInstance().getCurrentLevel(), state->availableLevel);
        EXPECT_EQ(temporaries(dir.path()), 0) << "kill " << kill;
    }
    // Shows that the kills did land inside saves, not only between them.
    RecordProperty("kills_that_left_a_temporary", leftBehind);
    std::printf("%d of %d kills left a temporary file behind\n", leftBehind, KILLS);
    GameDataManager::discardInstance();
    engine::paths::setDataDir("");
}

} // namespace

// A player's run in a real window, recorded with --record (the mouse events the X server sends,
// through xdotool, and each frame's time step), played back headless with --replay: the game's
// log is the same line for line, win included.
#include "tests/window/game/GameProcess.h"

#include "tests/support/CommandRun.h"
#include "tests/support/TestDir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <thread>

using namespace std::chrono_literals;
using game_window_test::GameProcess;
using game_window_test::xdotool;

namespace {

// The game's own lines: what the window and the sound device say of themselves, and the note
// that the replay was written, are the frontend's, not the game's; the replay saves elsewhere.
std::vector<std::string> gameLines(const std::vector<std::string>& lines) {
    std::vector<std::string> kept;
    for (const std::string& line : lines) {
        if (line.rfind("Window ", 0) == 0 || line.rfind("ALSA lib", 0) == 0 || line.rfind("Audio", 0) == 0 ||
            line.rfind("Replay written to ", 0) == 0 || line.rfind("AL lib", 0) == 0) {
            continue;
        }
        kept.push_back(testing_support::withoutSaveFolder(line));
    }
    return kept;
}

} // namespace

TEST(ReplayWindow, ARecordedWindowRunReplayedHeadlessGivesTheSameLog) {
    std::string why;
    if (!testing_support::haveXServerAndXdotool(why)) {
        GTEST_SKIP() << why;
    }
    testing_support::TestDir dir;
    const std::string replay = dir.file("run.replay");
    std::vector<std::string> lines;
    {
        GameProcess game({"--scene", "Scenes/Level", "--seconds", "10", "--record", replay, "--data-dir",
                          dir.file("data"), "--config-dir", dir.file("config")},
                         dir.file("window.log"), game_window_test::windowedRunEnv());
        ASSERT_TRUE(game.started());
        ASSERT_TRUE(game.waitForLine("[Event triggered]: Level is loaded!", 60s)) << game.output();
        const unsigned long id = game.window();
        ASSERT_NE(id, 0u) << "the game's window was not found\n" << game.output();
        ASSERT_TRUE(testing_support::focusWindow(id));
        const std::string window = std::to_string(id);
        // A press and release low in the middle of the window: a straight kick into level 0's egg.
        ASSERT_TRUE(xdotool("mousemove --window " + window + " 270 800 mousedown 1"));
        std::this_thread::sleep_for(300ms);
        ASSERT_TRUE(xdotool("mousemove --window " + window + " 270 800 mouseup 1"));
        ASSERT_EQ(game.waitForExit(60s), 0) << game.output();
        lines = game.lines();
    }
    ASSERT_NE(std::find(lines.begin(), lines.end(), "Replay written to " + replay), lines.end());

    GameProcess again({"--headless", "--replay", replay}, dir.file("replay.log"));
    ASSERT_TRUE(again.started());
    ASSERT_EQ(again.waitForExit(60s), 0) << again.output();
    const std::vector<std::string> recorded = gameLines(lines);
    EXPECT_EQ(gameLines(again.lines()), recorded);
    EXPECT_NE(std::find(recorded.begin(), recorded.end(), "[Event triggered]: Level win!"), recorded.end())
        << again.output();
}

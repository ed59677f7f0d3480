// The farm, the scene the game opens on, in the portrait default window: drawn whole, with its
// meadow over most of the picture. The save (farm_state.json) is a player's who has accepted the
// terms and named the farm, so the farm itself shows rather than its first-run prompts. The
// picture is also the README's farm screenshot (`make screenshots`).
#include "tests/window/game/GameProcess.h"

#include "engine/render/Picture.h"

#include "tests/support/TestDir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

using namespace std::chrono_literals;
using engine::Color32;
using engine::Picture;
using game_window_test::GameProcess;

namespace {

bool meadow(Color32 c) {
    return c.g > c.r + 30 && c.g > c.b + 50;
}

using game_window_test::GameRun;
using game_window_test::runToEnd;

TEST(FarmWindow, TheGameOpensOnTheFarmDrawnWhole) {
    if (const char* display = std::getenv("DISPLAY"); !display || !*display) {
        GTEST_SKIP() << "needs an X display (scripts/run-tests.sh runs this suite under Xvfb)";
    }
    testing_support::TestDir dir;
    std::filesystem::create_directories(dir.file("data"));
    const std::string encode = std::string(BARNFLING_BINARY_DIR) + "/barnfling-save encode " +
                               BARNFLING_SOURCE_DIR + "/tests/window/game/farm_state.json > " +
                               dir.file("data") + "/stats.dat";
    ASSERT_EQ(std::system(encode.c_str()), 0) << encode;
    const std::string shot = dir.file("farm.png");
    const GameRun run = runToEnd({"--seconds", "2", "--screenshot", shot, "--data-dir", dir.file("data"),
                                  "--config-dir", dir.file("config")},
                                 dir.file("game.log"));
    ASSERT_EQ(run.code, 0) << run.output;
    EXPECT_NE(run.output.find("Farm loaded"), std::string::npos) << run.output;
    EXPECT_EQ(run.output.find("[error]"), std::string::npos) << run.output;
    if (const char* keep = std::getenv("BARNFLING_SCREENSHOT_DIR"); keep && *keep) {
        std::filesystem::copy_file(shot, std::filesystem::path(keep) / "farm-540x960.png",
                                   std::filesystem::copy_options::overwrite_existing);
    }

    const Picture p = Picture::readPng(shot);
    ASSERT_EQ(p.width, 540);
    ASSERT_EQ(p.height, 960);
    int green = 0;
    for (int y = 0; y < p.height; ++y) {
        for (int x = 0; x < p.width; ++x) {
            green += meadow(p.at(x, y));
        }
    }
    EXPECT_GT(green, p.width * p.height / 3) << "too little meadow for the farm";
    for (const auto& [x, y] : {std::pair{0, 0}, std::pair{539, 0}, std::pair{0, 959}, std::pair{539, 959}}) {
        const Color32 c = p.at(x, y);
        EXPECT_GT(c.r + c.g + c.b, 60) << "a black corner at " << x << "," << y;
    }
}

} // namespace

// The level framed in windows of several shapes: the game's portrait default (a camera preset),
// 3:4, a square and a landscape desktop window (framed from the field's bounds). Each picture is
// checked by colour: the launcher, the bottom fence and the water are in it and not under the
// heads-up display, and nothing of the field touches the window's edges.
#include "tests/window/game/GameProcess.h"

#include "engine/render/Picture.h"

#include "tests/support/TestDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

using namespace std::chrono_literals;
using engine::Color32;
using engine::Picture;
using game_window_test::GameProcess;

namespace {

bool grass(Color32 c) {
    return c.g > c.r + 40 && c.g > c.b + 60;
}
bool water(Color32 c) {
    return c.r < 110 && c.b > 180 && c.b > c.g + 30;
}
bool launcherBrown(Color32 c) {
    return c.r > 130 && c.r < 200 && c.g > 80 && c.g < 140 && c.b > 30 && c.b < 95 && c.r > c.g + 30;
}
// The fences' light wood.
bool fenceWood(Color32 c) {
    return c.r > 190 && c.g > 140 && c.g < 210 && c.b > 80 && c.b < 160 && c.r > c.b + 70;
}
bool partOfField(Color32 c) {
    return grass(c) || water(c) || fenceWood(c) || launcherBrown(c);
}

// Where the heads-up display draws, in the canvas units of the level scene (1080 x 1920 design,
// scaled by the smaller of the width and height ratios): the labels' row across the top;
// below it the first level's goal counter and merge hint, in the middle over the field or, in a
// window of 16:10 and wider, in a column on the left.
struct HudCover {
    float scale;
    int W;
    bool wide;
    bool covers(int x, int y) const {
        const float u = y / scale; // canvas units from the top
        const float across = x / scale;
        const float fromMiddle = std::abs(x - W / 2) / scale;
        if (u < 120.f) {
            return true;
        }
        if (wide) {
            return across < 660.f && u < 520.f;
        }
        return (u < 350.f && fromMiddle < 100.f) || (u < 520.f && fromMiddle < 280.f);
    }
};

struct Found {
    int count = 0;
    long sumX = 0, sumY = 0;
    int minY = 1 << 30, maxY = -1;
};

template <typename Is> Found findOutsideHud(const Picture& p, const HudCover& hud, Is is) {
    Found f;
    for (int y = 0; y < p.height; ++y) {
        for (int x = 0; x < p.width; ++x) {
            if (!hud.covers(x, y) && is(p.at(x, y))) {
                ++f.count;
                f.sumX += x;
                f.sumY += y;
                f.minY = std::min(f.minY, y);
                f.maxY = std::max(f.maxY, y);
            }
        }
    }
    return f;
}

using game_window_test::GameRun;
using game_window_test::runToEnd;

// The whole field in the picture of a W x H window, below the heads-up display.
void expectWholeField(const Picture& p, int W, int H) {
    ASSERT_EQ(p.width, W);
    ASSERT_EQ(p.height, H);
    const HudCover hud{std::min(W / 1080.f, H / 1920.f), W, W >= 1.6f * H};

    // The launcher: a brown disc in the middle, whole (not cut by the bottom edge).
    const Found launcher = findOutsideHud(p, hud, launcherBrown);
    ASSERT_GT(launcher.count, 300) << "no launcher outside the HUD";
    const int launcherX = static_cast<int>(launcher.sumX / launcher.count);
    const int launcherY = static_cast<int>(launcher.sumY / launcher.count);
    EXPECT_NEAR(launcherX, W / 2, W / 20);
    EXPECT_GT(launcherY, H / 2) << "the launcher belongs in the bottom half";
    EXPECT_LT(launcher.maxY, H - 4) << "the launcher touches the bottom edge";

    // The bottom fence: the lowest row of wood across much of the field, below the launcher,
    // with window left below it.
    int fenceRow = -1;
    for (int y = H - 1; y > launcherY && fenceRow < 0; --y) {
        int wood = 0;
        for (int x = 0; x < W; ++x) {
            wood += fenceWood(p.at(x, y));
        }
        if (wood > W / 8) {
            fenceRow = y;
        }
    }
    EXPECT_GT(fenceRow, launcherY) << "no bottom fence below the launcher";
    EXPECT_LT(fenceRow, H - 2) << "the bottom fence is on the window's edge";

    // The water: a strip above the launcher, most of it clear of the HUD.
    const Found pond = findOutsideHud(p, hud, water);
    EXPECT_GT(pond.count, W * H / 200) << "too little water outside the HUD";
    EXPECT_LT(pond.maxY, launcherY);

    // Nothing of the field on the left, right and bottom edges: the whole field is inside.
    int onEdge = 0;
    for (int y = 0; y < H; ++y) {
        onEdge += partOfField(p.at(0, y)) + partOfField(p.at(W - 1, y));
    }
    for (int x = 0; x < W; ++x) {
        onEdge += partOfField(p.at(x, H - 1));
    }
    EXPECT_EQ(onEdge, 0) << "the field reaches the window's edge";
}

TEST(Framing, EveryWindowShapeShowsTheWholeField) {
    if (const char* display = std::getenv("DISPLAY"); !display || !*display) {
        GTEST_SKIP() << "needs an X display (scripts/run-tests.sh runs this suite under Xvfb)";
    }
    testing_support::TestDir dir;
    for (const auto& [size, W, H] : {std::tuple{"540x960", 540, 960}, std::tuple{"720x960", 720, 960},
                                     std::tuple{"800x800", 800, 800}, std::tuple{"1280x720", 1280, 720}}) {
        SCOPED_TRACE(size);
        const std::string shot = dir.file(std::string("frame-") + size + ".png");
        const std::string data = dir.file(std::string("data-") + size);
        const GameRun run = runToEnd({"--scene", "Scenes/Level", "--seconds", "1", "--size", size,
                                      "--screenshot", shot, "--data-dir", data, "--config-dir", data},
                                     dir.file(std::string("game-") + size + ".log"));
        ASSERT_EQ(run.code, 0) << run.output;
        // `make screenshots` keeps the pictures for the README.
        if (const char* keep = std::getenv("BARNFLING_SCREENSHOT_DIR"); keep && *keep) {
            std::filesystem::copy_file(shot,
                                       std::filesystem::path(keep) / (std::string("level-") + size + ".png"),
                                       std::filesystem::copy_options::overwrite_existing);
        }
        expectWholeField(Picture::readPng(shot), W, H);
    }
}

// A window resized while the level runs: from the portrait default to a landscape desktop window,
// framed again for its new shape, with the goal counters moved into the column beside the field.
TEST(Framing, AWindowResizedDuringTheLevelIsFramedForItsNewShape) {
    if (const char* display = std::getenv("DISPLAY"); !display || !*display) {
        GTEST_SKIP() << "needs an X display (scripts/run-tests.sh runs this suite under Xvfb)";
    }
    if (std::system("command -v xdotool >/dev/null 2>&1") != 0) {
        GTEST_SKIP() << "needs xdotool";
    }
    testing_support::TestDir dir;
    const std::string shot = dir.file("resized.png");
    GameProcess game({"--scene", "Scenes/Level", "--seconds", "8", "--size", "540x960", "--screenshot", shot,
                      "--data-dir", dir.file("data"), "--config-dir", dir.file("data")},
                     dir.file("game.log"), game_window_test::windowedRunEnv());
    ASSERT_TRUE(game.started());
    ASSERT_TRUE(game.waitForLine("[Event triggered]: Level is loaded!", 60s)) << game.output();
    std::string window;
    for (int attempt = 0; attempt < 5 && window.empty() && game.running(); ++attempt) {
        if (auto out = game_window_test::xdotool("search --sync --onlyvisible --pid " +
                                                 std::to_string(game.pid()))) {
            window = out->substr(0, out->find('\n'));
        }
    }
    ASSERT_FALSE(window.empty()) << "the game's window was not found\n" << game.output();
    ASSERT_TRUE(game_window_test::xdotool("windowsize --sync " + window + " 1280 720"))
        << "xdotool windowsize";
    const auto code = game.waitForExit(60s);
    ASSERT_EQ(code, 0) << game.output();
    expectWholeField(Picture::readPng(shot), 1280, 720);
}

} // namespace

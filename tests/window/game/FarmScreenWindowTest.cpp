// The farm screen in a real window on the test's X server: a new player's first start played by a
// script (the terms accepted, the farm named with Return) and its last frame saved as a picture,
// then level 0 won and the wish panel that greets the player back on the farm. The pictures are
// judged by colour in regions of the window, never against a golden image.
#include "tests/window/game/GameProcess.h"

#include "engine/render/Picture.h"

#include "tests/support/TestDir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

using namespace std::chrono_literals;
using engine::Color32;
using engine::Picture;
using game_window_test::GameProcess;

namespace {

struct Region {
    float x0, y0, x1, y1; // fractions of the picture, from the top left
};

// The share of the region's pixels that `is` finds.
float share(const Picture& p, Region r, const std::function<bool(Color32)>& is) {
    const int x0 = static_cast<int>(r.x0 * p.width), x1 = static_cast<int>(r.x1 * p.width);
    const int y0 = static_cast<int>(r.y0 * p.height), y1 = static_cast<int>(r.y1 * p.height);
    int n = 0;
    for (int y = y0; y < y1; ++y) {
        for (int x = x0; x < x1; ++x) {
            n += is(p.at(x, y)) ? 1 : 0;
        }
    }
    const int all = (x1 - x0) * (y1 - y0);
    return all > 0 ? static_cast<float>(n) / static_cast<float>(all) : 0.f;
}

bool grass(Color32 c) {
    return c.g > c.r + 40 && c.g > c.b + 60;
}
bool buttonOrange(Color32 c) {
    return c.r > 200 && c.g > 110 && c.g < 200 && c.b < 90;
}
bool panelCream(Color32 c) {
    return c.r > 235 && c.g > 225 && c.b > 190 && c.b < 240;
}
bool previewSky(Color32 c) {
    return c.r > 160 && c.r < 200 && c.g > 205 && c.g < 240 && c.b > 235;
}
bool priceGreen(Color32 c) {
    return c.g > 160 && c.r < 130 && c.b < 90;
}
// Darker than the screen under it: the dim of an open window, or the stats bar's pill.
bool dark(Color32 c) {
    return c.r + c.g + c.b < 330;
}

class FarmScreenWindow : public testing::Test {
protected:
    void SetUp() override {
        const char* display = std::getenv("DISPLAY");
        if (!display || !*display) {
            GTEST_SKIP() << "needs an X display (scripts/run-tests.sh runs this suite under Xvfb)";
        }
    }

    // One run of the game on the test's data, to its end; the picture of its last frame.
    Picture play(const std::string& script, double seconds, const std::string& name) {
        const std::string shot = dir.file(name + ".png");
        const std::vector<std::string> args{
            "--seed",
            "7",
            "--seconds",
            std::to_string(seconds),
            "--script",
            (std::filesystem::path(BARNFLING_SOURCE_DIR) / "tests/window/game" / script).string(),
            "--screenshot",
            shot,
            "--data-dir",
            dir.file("data"),
            "--config-dir",
            dir.file("config")};
        for (int attempt = 1; attempt <= 2; ++attempt) {
            GameProcess game(args, dir.file(name + ".log"), game_window_test::windowedRunEnv());
            EXPECT_TRUE(game.started());
            const auto code = game.waitForExit(60s);
            // The shared test server being busy is tried once more; anything else is the game's.
            if (code == 2 && game.output().find("display") != std::string::npos && attempt == 1) {
                continue;
            }
            EXPECT_EQ(code, 0) << game.output();
            output = game.output();
            break;
        }
        if (!std::filesystem::exists(shot)) {
            ADD_FAILURE() << "no picture of " << name << "\n" << output;
            return {};
        }
        // Kept beside the build for a look by eye.
        std::filesystem::copy_file(shot,
                                   std::string(BARNFLING_BINARY_DIR) + "/tests/farm_screen_" + name + ".png",
                                   std::filesystem::copy_options::overwrite_existing);
        return Picture::readPng(shot);
    }

    testing_support::TestDir dir;
    std::string output;
};

TEST_F(FarmScreenWindow, TheNamedFarmAndTheWishPanelAfterTheFirstLevel) {
    const Picture farm = play("farm_named.json", 5.0, "farm");
    ASSERT_FALSE(farm.empty());
    EXPECT_NE(output.find("[Event triggered]: Item Gate activated!"), std::string::npos) << output;
    // The farm open to the view: grass over the middle (no window dims it), the stats bar along the
    // top and the orange play button at the bottom.
    EXPECT_GT(share(farm, {0.05f, 0.6f, 0.95f, 0.8f}, grass), 0.5f);
    EXPECT_GT(share(farm, {0.1f, 0.03f, 0.8f, 0.06f}, dark), 0.5f);
    EXPECT_GT(share(farm, {0.25f, 0.88f, 0.75f, 0.94f}, buttonOrange), 0.5f);

    const Picture wish = play("farm_wish.json", 9.5, "wish");
    ASSERT_FALSE(wish.empty());
    EXPECT_NE(output.find("Showing wish window"), std::string::npos) << output;
    // The panel's cream over a dimmed farm, and three wishes side by side, each with its item drawn
    // over the preview's sky and a green price below it.
    EXPECT_GT(share(wish, {0.1f, 0.34f, 0.9f, 0.38f}, panelCream), 0.6f);
    EXPECT_GT(share(wish, {0.05f, 0.7f, 0.95f, 0.8f}, dark), 0.8f);
    for (float x : {0.12f, 0.39f, 0.66f}) {
        const Region sky{x, 0.42f, x + 0.2f, 0.53f};
        const float skyShare = share(wish, sky, previewSky);
        EXPECT_GT(skyShare, 0.4f) << x;
        EXPECT_LT(skyShare, 0.98f) << x << ": an item stands in the preview";
        EXPECT_GT(share(wish, {x, 0.55f, x + 0.2f, 0.59f}, priceGreen), 0.4f) << x;
    }
}

} // namespace

// The real game in a real window on the test's X server: a player's swipe and release sent as X
// input events (xdotool through XTEST), checked from the game's own screenshots and log lines.
//
// The pictures are checked by colour on regions found in them or given as fractions of the
// window (the playfield's grass and water, the brown launcher with the waiting egg, the white HUD
// texts with their brown outline, the aiming line brightening the grass), never against a golden
// image, so the scene can change its looks without breaking the test as long as it stays playable.
#include "tests/window/game/GameProcess.h"

#include "engine/render/Picture.h"

#include "tests/support/TestDir.h"
#include "tests/support/XWindows.h"

#include <gtest/gtest.h>

#include <signal.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>

using namespace std::chrono_literals;
using engine::Color32;
using engine::Picture;
using game_window_test::GameProcess;
using game_window_test::xdotool;

namespace {

struct Rect {
    int x0, y0, x1, y1; // pixels from the top left, end exclusive
};

// A region given in fractions of the picture.
Rect part(const Picture& p, float x0, float y0, float x1, float y1) {
    return {static_cast<int>(x0 * p.width), static_cast<int>(y0 * p.height), static_cast<int>(x1 * p.width),
            static_cast<int>(y1 * p.height)};
}

Rect clip(const Picture& p, Rect r) {
    return {std::max(r.x0, 0), std::max(r.y0, 0), std::min(r.x1, p.width), std::min(r.y1, p.height)};
}

int area(Rect r) {
    return std::max(r.x1 - r.x0, 0) * std::max(r.y1 - r.y0, 0);
}

int count(const Picture& p, Rect r, const std::function<bool(Color32)>& is) {
    r = clip(p, r);
    int n = 0;
    for (int y = r.y0; y < r.y1; ++y) {
        for (int x = r.x0; x < r.x1; ++x) {
            n += is(p.at(x, y));
        }
    }
    return n;
}

// Pixels of the region that `changed` finds different from one picture to the other.
int countChanged(const Picture& a, const Picture& b, Rect r,
                 const std::function<bool(Color32, Color32)>& changed) {
    r = clip(a, r);
    int n = 0;
    for (int y = r.y0; y < r.y1; ++y) {
        for (int x = r.x0; x < r.x1; ++x) {
            n += changed(a.at(x, y), b.at(x, y));
        }
    }
    return n;
}

int brightness(Color32 c) {
    return c.r + c.g + c.b;
}

bool grass(Color32 c) {
    return c.g > c.r + 40 && c.g > c.b + 60;
}
bool water(Color32 c) {
    return c.r < 110 && c.b > 180 && c.b > c.g + 30;
}
bool launcherBrown(Color32 c) {
    return c.r > 130 && c.r < 200 && c.g > 80 && c.g < 140 && c.b > 30 && c.b < 95 && c.r > c.g + 30;
}
bool whitish(Color32 c) {
    return c.r > 200 && c.g > 200 && c.b > 190;
}
bool textWhite(Color32 c) {
    return c.r > 235 && c.g > 235 && c.b > 235;
}
bool textOutline(Color32 c) {
    return c.r < 110 && c.g < 80 && c.b < 50;
}

std::string describe(Rect r) {
    char text[64];
    std::snprintf(text, sizeof text, "(%d,%d)-(%d,%d)", r.x0, r.y0, r.x1, r.y1);
    return text;
}

class GameWindow : public testing::Test {
protected:
    void SetUp() override {
        std::string why;
        if (!testing_support::haveXServerAndXdotool(why)) {
            GTEST_SKIP() << why;
        }
    }

    // Starts the game with these flags and its own data and config folders. A start that could
    // not reach the X server (exit code 2 naming the display) is tried once more: that is the
    // shared test server being busy, not the game.
    std::unique_ptr<GameProcess> launch(std::vector<std::string> args) {
        args.insert(args.end(), {"--data-dir", dir.file("data"), "--config-dir", dir.file("config")});
        for (int attempt = 1;; ++attempt) {
            auto game =
                std::make_unique<GameProcess>(args, dir.file("game.log"), game_window_test::windowedRunEnv());
            if (!game->started() || attempt == 2) {
                return game;
            }
            game->waitForLine("Window ", 30s);
            const auto early = game->running() ? std::nullopt : game->waitForExit(0ms);
            if (early != 2 || game->output().find("display") == std::string::npos) {
                return game;
            }
            std::fprintf(stderr, "the game could not reach the display, once more: %s",
                         game->output().c_str());
        }
    }

    // F12 in the game's window; the picture the game saved for it.
    Picture screenshotByKey(GameProcess& game, int nth) {
        EXPECT_TRUE(xdotool("key F12")) << "xdotool key F12";
        const auto line = game.waitForLine("Screenshot saved to ", 60s, nth);
        if (!line) {
            ADD_FAILURE() << "no screenshot " << nth << " after F12\n" << game.output();
            return {};
        }
        const std::string path = line->substr(line->find("Screenshot saved to ") + 20);
        return Picture::readPng(path);
    }

    testing_support::TestDir dir;
};

// One level played as a person plays it: the window shows the playfield, the launcher with its
// waiting egg and the HUD; pressing and swiping right shows the aiming line to the right; swiping
// back and letting go kicks the egg straight into the egg in the middle of the field, which merges
// into the level's goal (level 0: one hatchling).
TEST_F(GameWindow, ASwipeAimsTheLauncherAndTheReleaseKicks) {
    const std::string finalShot = dir.file("final.png");
    std::vector<std::string> args{"--scene",   "Scenes/Level", "--seed",       "7",
                                  "--seconds", "12",           "--screenshot", finalShot};
    const auto started = launch(args);
    GameProcess& game = *started;
    ASSERT_TRUE(game.started());
    ASSERT_TRUE(game.waitForLine("[Event triggered]: Level is loaded!", 60s)) << game.output();
    const std::string window = std::to_string(game.window());
    ASSERT_NE(window, "0") << "the game's window was not found\n" << game.output();
    const auto geometry = xdotool("getwindowgeometry --shell " + window);
    ASSERT_TRUE(geometry);
    EXPECT_NE(geometry->find("WIDTH=540"), std::string::npos) << *geometry; // the portrait default
    EXPECT_NE(geometry->find("HEIGHT=960"), std::string::npos) << *geometry;
    ASSERT_TRUE(testing_support::focusWindow(std::stoul(window)));
    // The tutorial's finger slides for the first second or so; it is on the left, away from the
    // regions compared below, but the pictures are taken once it is still anyway.
    std::this_thread::sleep_for(2s);

    const Picture before = screenshotByKey(game, 1);
    ASSERT_FALSE(before.empty());
    const int W = before.width;
    const int H = before.height;

    // The playfield: grass over the middle of the window, water across its far end.
    const Rect field = part(before, 0.15f, 0.3f, 0.85f, 0.8f);
    EXPECT_GT(count(before, field, grass), area(field) * 6 / 10) << "grass in " << describe(field);
    const Rect far = part(before, 0.1f, 0.12f, 0.9f, 0.22f);
    EXPECT_GT(count(before, far, water), area(far) / 3) << "water in " << describe(far);

    // The launcher (a brown disc near the bottom) with the egg waiting on it.
    const Rect low = part(before, 0.f, 0.7f, 1.f, 1.f);
    long sx = 0, sy = 0, n = 0;
    for (int y = low.y0; y < low.y1; ++y) {
        for (int x = low.x0; x < low.x1; ++x) {
            if (launcherBrown(before.at(x, y))) {
                sx += x;
                sy += y;
                ++n;
            }
        }
    }
    ASSERT_GT(n, 800) << "no launcher near the bottom of the window";
    const int cx = static_cast<int>(sx / n);
    const int cy = static_cast<int>(sy / n);
    EXPECT_NEAR(cx, W / 2, W / 10) << "the launcher sits in the middle";
    const Rect atLauncher{cx - 25, cy - 25, cx + 25, cy + 25};
    EXPECT_GT(count(before, atLauncher, whitish), 80)
        << "no egg waiting at the launcher " << describe(atLauncher);

    // The HUD: level label (left), timer (middle) and egg count (right), white with a brown outline.
    for (const Rect& r : {part(before, 0.f, 0.f, 0.3f, 0.08f), part(before, 0.38f, 0.f, 0.62f, 0.08f),
                          part(before, 0.82f, 0.f, 1.f, 0.08f)}) {
        const int white = count(before, r, textWhite);
        EXPECT_GT(white, 60) << "no text in " << describe(r);
        EXPECT_LT(white, area(r) / 2) << "a block, not text, in " << describe(r);
        EXPECT_GT(count(before, r, textOutline), 20) << "no outlined text in " << describe(r);
    }

    // Press over the field and swipe right: the aiming line shows, turned to the right. (Window
    // coordinates are the picture's pixels: X11 has no scaling.)
    const auto move = [&](int x, int y) {
        EXPECT_TRUE(xdotool("mousemove --sync --window " + window + " " + std::to_string(x) + " " +
                            std::to_string(y)));
        std::this_thread::sleep_for(100ms);
    };
    const int pressY = H * 70 / 96;
    move(W / 2, pressY);
    ASSERT_TRUE(xdotool("mousedown 1"));
    std::this_thread::sleep_for(300ms);
    for (int dx = 30; dx <= 90; dx += 30) {
        move(W / 2 + dx, pressY);
    }
    std::this_thread::sleep_for(500ms);
    const Picture aiming = screenshotByKey(game, 2);
    ASSERT_FALSE(aiming.empty());
    const auto lighter = [](Color32 a, Color32 b) { return brightness(b) > brightness(a) + 60; };
    const Rect rightOfLauncher{cx + 10, cy - H * 34 / 96, cx + W * 25 / 54, cy - H * 9 / 96};
    EXPECT_GT(countChanged(before, aiming, rightOfLauncher, lighter), 300)
        << "no aiming line to the right of the launcher in " << describe(rightOfLauncher);

    // Back to where the swipe began (one pixel short: a swipe of nothing keeps the last angle) and
    // let go: the kick.
    for (int dx = 60; dx >= 0; dx -= 30) {
        move(W / 2 + dx + (dx == 0 ? 1 : 0), pressY);
    }
    std::this_thread::sleep_for(300ms);
    ASSERT_TRUE(xdotool("mouseup 1"));

    EXPECT_TRUE(game.waitForLine("Merge!", 60s)) << "the kicked egg did not merge\n" << game.output();
    EXPECT_TRUE(game.waitForLine("[Event triggered]: Level goals complete!", 60s)) << game.output();
    const auto code = game.waitForExit(60s);
    ASSERT_TRUE(code) << "the game did not end after --seconds\n" << game.output();
    EXPECT_EQ(*code, 0) << game.output();
    EXPECT_TRUE(game.waitForLine("Screenshot saved to " + finalShot, 1s)) << game.output();
    for (const std::string& line : game.lines()) {
        EXPECT_EQ(line.rfind("[error]", 0), std::string::npos) << line;
    }

    // The last frame (--screenshot): one egg fewer on the counter, the goal counter moved on.
    const Picture after = Picture::readPng(finalShot);
    ASSERT_EQ(after.width, W);
    ASSERT_EQ(after.height, H);
    const auto differs = [](Color32 a, Color32 b) { return std::abs(brightness(a) - brightness(b)) > 90; };
    const Rect eggCount = part(before, 0.82f, 0.f, 1.f, 0.08f);
    EXPECT_GT(countChanged(before, after, eggCount, differs), 30) << "the egg count did not change";
    const Rect goalCount = part(before, 0.4f, 0.12f, 0.6f, 0.17f);
    EXPECT_GT(countChanged(before, after, goalCount, differs), 20) << "the goal counter did not change";
}

// Closing the window (as a window manager does on its close button) ends the game cleanly.
TEST_F(GameWindow, ClosingTheWindowEndsTheGame) {
    std::vector<std::string> args{"--scene", "Scenes/Level"};
    const auto started = launch(args);
    GameProcess& game = *started;
    ASSERT_TRUE(game.started());
    ASSERT_TRUE(game.waitForLine("[Event triggered]: Level is loaded!", 60s)) << game.output();
    const unsigned long window = game.window();
    ASSERT_NE(window, 0u) << game.output();
    ASSERT_TRUE(testing_support::requestClose(window));
    const auto code = game.waitForExit(60s);
    ASSERT_TRUE(code) << "the game went on after its window was closed\n" << game.output();
    EXPECT_EQ(*code, 0) << game.output();
}

// --size sets the window (and so the screen the game lays out for): a small phone and a landscape
// window, both drawn whole.
TEST_F(GameWindow, SizeFlagSetsTheWindow) {
    for (const auto& [size, w, h] : {std::tuple{"360x640", 360, 640}, std::tuple{"800x600", 800, 600}}) {
        const std::string shot = dir.file(std::string("shot-") + size + ".png");
        std::vector<std::string> args{"--scene", "Scenes/Level", "--seconds",    "1",
                                      "--size",  size,           "--screenshot", shot};
        const auto started = launch(args);
        GameProcess& game = *started;
        const auto code = game.waitForExit(120s);
        ASSERT_TRUE(code) << size;
        ASSERT_EQ(*code, 0) << game.output();
        const Picture p = Picture::readPng(shot);
        EXPECT_EQ(p.width, w) << size;
        EXPECT_EQ(p.height, h) << size;
        // The whole window is drawn: grass in the middle, and nothing left black in the corners.
        const Rect middle = part(p, 0.4f, 0.4f, 0.6f, 0.6f);
        EXPECT_GT(count(p, middle, grass), area(middle) / 2) << size;
        for (const auto& [x, y] :
             {std::pair{0, 0}, std::pair{w - 1, 0}, std::pair{0, h - 1}, std::pair{w - 1, h - 1}}) {
            EXPECT_GT(brightness(p.at(x, y)), 60) << size << " corner " << x << "," << y;
        }
    }
}

// Waits (at most a minute) until the game shows why it cannot start: SDL's message box where the
// X server has the core fonts it draws with, the game's own error screen in its window where it
// has not. The box is drawn by a child process of SDL's that names no pid on it, so it is found by
// its title.
struct StartError {
    unsigned long gameWindow = 0;
    unsigned long box = 0; // 0: the game's own screen shows the message
};
std::optional<StartError> waitForStartError(GameProcess& game) {
    if (!game.waitForLine("cannot start: The saved game", 60s)) {
        ADD_FAILURE() << "no start error\n" << game.output();
        return std::nullopt;
    }
    StartError shown;
    shown.gameWindow = game.window();
    if (!shown.gameWindow) {
        ADD_FAILURE() << "the game's window was not found\n" << game.output();
        return std::nullopt;
    }
    const auto deadline = std::chrono::steady_clock::now() + 60s;
    while (std::chrono::steady_clock::now() < deadline && game.running()) {
        if (game.output().find("the window shows the message") != std::string::npos) {
            return shown;
        }
        const auto boxes = testing_support::windowsTitled("Barnfling cannot start");
        if (!boxes.empty()) {
            shown.box = boxes.front();
            return shown;
        }
        std::this_thread::sleep_for(100ms);
    }
    ADD_FAILURE() << "neither a message box nor the error screen came up\n" << game.output();
    return std::nullopt;
}

// A damaged save: the start error says why the game cannot start, in a box that fits a laptop's
// 1366x768 screen or on the game's own screen, and "Start a new game" starts one with the damaged
// file kept aside.
TEST_F(GameWindow, ADamagedSaveIsShownAndStartANewGameStartsOne) {
    std::filesystem::create_directories(dir.file("data"));
    testing_support::writeAll(dir.file("data/stats.dat"), "damaged");
    const auto started = launch({"--scene", "Scenes/Level"});
    GameProcess& game = *started;
    ASSERT_TRUE(game.started());
    const auto shown = waitForStartError(game);
    ASSERT_TRUE(shown);
    if (shown->box) {
        const auto box = testing_support::windowBox(shown->box);
        ASSERT_TRUE(box);
        EXPECT_LE(box->width, 1366 * 3 / 4) << "the message box is too wide for a laptop's screen";
        EXPECT_LE(box->height, 768 / 2) << "the message box is too tall for a laptop's screen";
        // Whole on the test's screen (1280x1024).
        EXPECT_GE(box->x, 0);
        EXPECT_LE(box->x + box->width, 1280) << "the message box is cut off at the right";
        // Its default button (Return) starts a new game.
        ASSERT_TRUE(testing_support::focusWindow(shown->box));
        ASSERT_TRUE(xdotool("key Return"));
    } else {
        const std::string window = std::to_string(shown->gameWindow);
        const Picture screen = screenshotByKey(game, 1);
        ASSERT_GT(screen.width, 0);
        // A light page with the message, the green button under it.
        EXPECT_GT(brightness(screen.at(screen.width / 2, screen.height / 10)), 180);
        const Color32 startButton = screen.at(screen.width * 20 / 100, screen.height * 74 / 100);
        EXPECT_GT(startButton.g, startButton.r + 40)
            << int(startButton.r) << "," << int(startButton.g) << "," << int(startButton.b);
        ASSERT_TRUE(xdotool("mousemove --sync --window " + window + " " + std::to_string(screen.width / 2) +
                            " " + std::to_string(screen.height * 74 / 100)));
        ASSERT_TRUE(xdotool("click 1"));
    }
    ASSERT_TRUE(game.waitForLine("The saved game was put aside as ", 60s)) << game.output();
    ASSERT_TRUE(game.waitForLine("[Event triggered]: Level is loaded!", 60s)) << game.output();
    int aside = 0;
    for (const auto& entry : std::filesystem::directory_iterator(dir.file("data"))) {
        if (entry.path().filename().string().rfind("stats.dat.unreadable-", 0) == 0) {
            ++aside;
            EXPECT_EQ(testing_support::readAll(entry.path()), "damaged");
        }
    }
    EXPECT_EQ(aside, 1);
    EXPECT_TRUE(testing_support::windowsTitled("Barnfling cannot start").empty())
        << "the message box stayed up";
    ASSERT_TRUE(testing_support::requestClose(game.window()));
    const auto code = game.waitForExit(60s);
    ASSERT_TRUE(code) << game.output();
    EXPECT_EQ(*code, 0) << game.output();
}

// SIGTERM (a logout, a shutdown, a test run's end) ends the game while its start error is up,
// message box and all, and the damaged save stays as it was.
TEST_F(GameWindow, SigtermEndsTheGameWhileTheStartErrorIsUp) {
    std::filesystem::create_directories(dir.file("data"));
    testing_support::writeAll(dir.file("data/stats.dat"), "damaged");
    const auto started = launch({"--scene", "Scenes/Level"});
    GameProcess& game = *started;
    ASSERT_TRUE(game.started());
    const auto shown = waitForStartError(game);
    ASSERT_TRUE(shown);
    ASSERT_TRUE(game.signal(SIGTERM));
    const auto code = game.waitForExit(30s);
    ASSERT_TRUE(code) << "the game went on after SIGTERM\n" << game.output();
    EXPECT_NE(*code, 0) << game.output(); // it did not start
    if (shown->box) {
        // The box's process goes with the game: no dialog is left on the screen with nobody behind it.
        const auto deadline = std::chrono::steady_clock::now() + 10s;
        while (testing_support::isViewable(shown->box) && std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(100ms);
        }
        EXPECT_FALSE(testing_support::isViewable(shown->box)) << "the message box outlived the game";
    }
    EXPECT_EQ(testing_support::readAll(dir.file("data/stats.dat")), "damaged");
    // Not put aside, no half-written copy beside it.
    for (const auto& entry : std::filesystem::directory_iterator(dir.file("data"))) {
        EXPECT_NE(entry.path().filename().string().rfind("stats.dat.", 0), 0u) << entry.path();
    }
}

} // namespace

// Where the game's window opens and how it fills the screen, each on an X server of the test's own
// (so that its size is the screen's) with no window manager: the default portrait window on a
// laptop's 1366x768 screen is shrunk to the screen's height with its shape kept and placed on the
// screen (SDL's own centring put it 96 pixels above the top); a window comes back at the size and
// place it was left at; --fullscreen and F11 fill a 1920x1080 screen without a window manager.
#include "tests/window/game/GameProcess.h"

#include "tests/support/TestDir.h"

#include "engine/platform/Json.h"
#include "engine/render/Picture.h"

#include <gtest/gtest.h>

#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <thread>

extern char** environ;

using namespace std::chrono_literals;

namespace {

// An Xvfb of the given screen size on a display it picks; ended with the object.
class OwnXServer {
public:
    explicit OwnXServer(const std::string& screen) {
        int fds[2];
        if (pipe(fds) != 0) {
            return;
        }
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        // The reading end goes first: it may be the very number the writing end is copied to.
        posix_spawn_file_actions_addclose(&actions, fds[0]);
        posix_spawn_file_actions_adddup2(&actions, fds[1], 9);
        std::string s = screen + "x24";
        char* argv[] = {
            const_cast<char*>("Xvfb"),      const_cast<char*>("-displayfd"), const_cast<char*>("9"),
            const_cast<char*>("-screen"),   const_cast<char*>("0"),          s.data(),
            const_cast<char*>("-nolisten"), const_cast<char*>("tcp"),        nullptr};
        if (posix_spawnp(&pid_, "Xvfb", &actions, nullptr, argv, environ) != 0) {
            pid_ = -1;
        }
        posix_spawn_file_actions_destroy(&actions);
        close(fds[1]);
        // The server writes its display number once it takes connections.
        std::string number;
        pollfd p{fds[0], POLLIN, 0};
        while (pid_ > 0 && poll(&p, 1, 30000) > 0) {
            char c = 0;
            if (read(fds[0], &c, 1) != 1 || c == '\n') {
                break;
            }
            number += c;
        }
        close(fds[0]);
        if (!number.empty()) {
            display_ = ":" + number;
        }
    }
    ~OwnXServer() {
        if (pid_ > 0) {
            kill(pid_, SIGTERM);
            waitpid(pid_, nullptr, 0);
        }
    }
    OwnXServer(const OwnXServer&) = delete;
    OwnXServer& operator=(const OwnXServer&) = delete;

    const std::string& display() const { return display_; }

private:
    pid_t pid_ = -1;
    std::string display_;
};

TEST(WindowPlacement, TheDefaultWindowFitsALaptopScreen) {
    if (std::system("command -v Xvfb >/dev/null 2>&1") != 0) {
        GTEST_SKIP() << "needs Xvfb";
    }
    OwnXServer server("1366x768");
    ASSERT_FALSE(server.display().empty()) << "Xvfb did not start";
    testing_support::TestDir dir;
    std::vector<std::string> env = game_window_test::windowedRunEnv();
    env.push_back("DISPLAY=" + server.display());
    game_window_test::GameProcess game(
        {"--seconds", "2", "--data-dir", dir.file("data"), "--config-dir", dir.file("data")},
        dir.file("game.log"), env);
    ASSERT_TRUE(game.started());
    const auto code = game.waitForExit(60s);
    ASSERT_EQ(code, 0) << game.output();
    // The usable height less room for a title bar (40), the portrait shape kept.
    EXPECT_NE(game.output().find("Window 540x960 does not fit the display: opened at 409x728"),
              std::string::npos)
        << game.output();
    EXPECT_NE(game.output().find("Window 409x728 ("), std::string::npos) << game.output();
}

// The X calls of the test (xdotool, the window's box) go to the test's own server while it lives.
class DisplayOf {
public:
    explicit DisplayOf(const OwnXServer& server) {
        if (const char* d = std::getenv("DISPLAY")) {
            previous_ = d;
        }
        setenv("DISPLAY", server.display().c_str(), 1);
    }
    ~DisplayOf() {
        if (previous_) {
            setenv("DISPLAY", previous_->c_str(), 1);
        } else {
            unsetenv("DISPLAY");
        }
    }
    DisplayOf(const DisplayOf&) = delete;
    DisplayOf& operator=(const DisplayOf&) = delete;

private:
    std::optional<std::string> previous_;
};

// The window's box once it is `width` x `height` (polled: the server answers an asked size a
// moment later), or as it last was when a few seconds have passed.
testing_support::WindowBox boxOnceItIs(testing_support::XWindow window, int width, int height) {
    testing_support::WindowBox box;
    for (int i = 0; i < 100; ++i) {
        if (const auto b = testing_support::windowBox(window)) {
            box = *b;
            if (box.width == width && box.height == height) {
                break;
            }
        }
        std::this_thread::sleep_for(50ms);
    }
    return box;
}

std::string text(const std::string& path) {
    std::ifstream in(path);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

class WindowOnOwnScreen : public testing::Test {
protected:
    void SetUp() override {
        if (std::system("command -v Xvfb >/dev/null 2>&1") != 0 ||
            std::system("command -v xdotool >/dev/null 2>&1") != 0) {
            GTEST_SKIP() << "needs Xvfb and xdotool";
        }
        server_.emplace("1920x1080");
        ASSERT_FALSE(server_->display().empty()) << "Xvfb did not start";
        display_.emplace(*server_);
        env_ = game_window_test::windowedRunEnv();
        env_.push_back("DISPLAY=" + server_->display());
    }
    void TearDown() override {
        display_.reset();
        server_.reset();
    }

    // The game with its own data and config folders; `seconds` of play.
    std::unique_ptr<game_window_test::GameProcess> start(const std::string& name, const char* seconds,
                                                         std::vector<std::string> more = {}) {
        std::vector<std::string> args{"--seconds",       seconds,        "--data-dir",
                                      dir_.file("data"), "--config-dir", dir_.file("config")};
        args.insert(args.end(), more.begin(), more.end());
        return std::make_unique<game_window_test::GameProcess>(args, dir_.file(name + ".log"), env_);
    }

    testing_support::TestDir dir_;
    std::optional<OwnXServer> server_;
    std::optional<DisplayOf> display_;
    std::vector<std::string> env_;
};

TEST_F(WindowOnOwnScreen, AWindowComesBackAtTheSizeAndPlaceItWasLeftAt) {
    {
        auto game = start("first", "6");
        const testing_support::XWindow window = game->window();
        ASSERT_NE(window, 0u) << game->output();
        ASSERT_TRUE(game_window_test::xdotool("windowsize --sync " + std::to_string(window) + " 700 900"));
        ASSERT_TRUE(game_window_test::xdotool("windowmove --sync " + std::to_string(window) + " 300 100"));
        const auto box = boxOnceItIs(window, 700, 900);
        ASSERT_EQ(box.width, 700);
        ASSERT_EQ(game->waitForExit(60s), 0) << game->output();
    }
    const auto settings = engine::parseJson(text(dir_.file("config") + "/settings.json"));
    EXPECT_EQ(settings.value("windowWidth", 0), 700) << settings.dump();
    EXPECT_EQ(settings.value("windowHeight", 0), 900) << settings.dump();

    auto game = start("second", "3");
    const testing_support::XWindow window = game->window();
    ASSERT_NE(window, 0u) << game->output();
    const auto box = boxOnceItIs(window, 700, 900);
    EXPECT_EQ(box.width, 700);
    EXPECT_EQ(box.height, 900);
    EXPECT_EQ(box.x, 300);
    EXPECT_EQ(box.y, 100);
    ASSERT_EQ(game->waitForExit(60s), 0) << game->output();
    EXPECT_NE(game->output().find("Window 700x900 ("), std::string::npos) << game->output();
}

// A place that no longer fits (a smaller screen since, a hand-edited file) is brought back whole
// onto the display; one on a display that is gone opens centred; a size nobody leaves is not used.
TEST_F(WindowOnOwnScreen, AStoredPlaceIsKeptWithinTheDisplay) {
    struct Case {
        const char* name;
        int x, y, width, height;
        testing_support::WindowBox expected;
    };
    const Case cases[] = {
        {"half off the right and bottom", 1700, 900, 600, 800, {1320, 280, 600, 800}},
        {"taller than the screen", 100, 0, 900, 1600, {100, 0, 585, 1040}},
        {"on a display that is gone", 5000, 3000, 600, 800, {660, 160, 600, 800}},
        {"too small to be a window", 10, 10, 20, 20, {690, 80, 540, 960}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::create_directories(dir_.file("config"));
        std::ofstream(dir_.file("config") + "/settings.json")
            << "{\"windowX\": " << c.x << ", \"windowY\": " << c.y << ", \"windowWidth\": " << c.width
            << ", \"windowHeight\": " << c.height << "}";
        auto game = start(c.name, "2");
        const testing_support::XWindow window = game->window();
        ASSERT_NE(window, 0u) << game->output();
        const auto box = boxOnceItIs(window, c.expected.width, c.expected.height);
        EXPECT_EQ(box.x, c.expected.x);
        EXPECT_EQ(box.y, c.expected.y);
        EXPECT_EQ(box.width, c.expected.width);
        EXPECT_EQ(box.height, c.expected.height);
        ASSERT_EQ(game->waitForExit(60s), 0) << game->output();
    }
}

TEST_F(WindowOnOwnScreen, FullscreenAndF11FillTheScreenWithoutAWindowManager) {
    const std::string shot = dir_.file("full.png");
    auto game = start("full", "8", {"--fullscreen", "--screenshot", shot});
    const testing_support::XWindow window = game->window();
    ASSERT_NE(window, 0u) << game->output();
    auto box = boxOnceItIs(window, 1920, 1080);
    EXPECT_EQ(box.x, 0);
    EXPECT_EQ(box.y, 0);
    EXPECT_EQ(box.width, 1920);
    EXPECT_EQ(box.height, 1080);

    // F11 leaves full screen for the window the game would open otherwise, and comes back.
    ASSERT_TRUE(testing_support::focusWindow(window));
    ASSERT_TRUE(game_window_test::xdotool("key F11"));
    box = boxOnceItIs(window, 540, 960);
    EXPECT_EQ(box.width, 540);
    EXPECT_EQ(box.height, 960);
    ASSERT_TRUE(game_window_test::xdotool("key F11"));
    box = boxOnceItIs(window, 1920, 1080);
    EXPECT_EQ(box.width, 1920);
    EXPECT_EQ(box.height, 1080);
    ASSERT_EQ(game->waitForExit(60s), 0) << game->output();
    EXPECT_NE(game->output().find("Window 1920x1080 ("), std::string::npos) << game->output();
    const engine::Picture p = engine::Picture::readPng(shot);
    EXPECT_EQ(p.width, 1920);
    EXPECT_EQ(p.height, 1080);
    // What is kept for the next start is the window, not the screen it filled.
    const auto settings = engine::parseJson(text(dir_.file("config") + "/settings.json"));
    EXPECT_EQ(settings.value("windowWidth", 0), 540) << settings.dump();
}

} // namespace

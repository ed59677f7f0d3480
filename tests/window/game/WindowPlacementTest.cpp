// The game's default portrait window on a laptop's 1366x768 screen: shrunk to the screen's height
// with its shape kept, and placed on the screen (SDL's own centring put it 96 pixels above the
// top). The screen is an X server of the test's own, so that its size is the laptop's.
#include "tests/window/game/GameProcess.h"

#include "tests/support/TestDir.h"

#include <gtest/gtest.h>

#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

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

} // namespace

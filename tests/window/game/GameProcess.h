#pragma once

#include <sys/types.h>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "tests/support/XWindows.h"

namespace game_window_test {

// The built game started as a child process (in a process group of its own) with its standard
// output and error going to a file, so that a test can wait for its log lines while it runs. A
// game still running when the object goes is asked to end (SIGTERM), and killed with everything
// it started when it has not ended a few seconds later.
class GameProcess {
public:
    // `args` without the program; `env` adds or replaces variables (NAME=value) of this process's
    // environment. SDL_VIDEODRIVER is dropped unless `env` gives one.
    GameProcess(const std::vector<std::string>& args, const std::string& logFile,
                const std::vector<std::string>& env = {});
    ~GameProcess();
    GameProcess(const GameProcess&) = delete;
    GameProcess& operator=(const GameProcess&) = delete;

    bool started() const { return pid_ > 0; }
    bool running() { return started() && !reap(false); }
    pid_t pid() const { return pid_; }
    // Everything written so far.
    std::string output() const;
    std::vector<std::string> lines() const;
    // Waits until a line that contains `fragment` has appeared `occurrence` times; returns that
    // line, or nothing when the time is up or the game has ended without it.
    std::optional<std::string> waitForLine(const std::string& fragment, std::chrono::milliseconds timeout,
                                           int occurrence = 1);
    // The exit code, or nothing when the game is still running when the time is up (or was killed
    // by a signal: then -signal).
    std::optional<int> waitForExit(std::chrono::milliseconds timeout);
    // Sends `signal` to the game alone.
    bool signal(int signal);
    // The game's viewable window (found by its pid), waited for at most `timeout`; 0 when it has
    // none by then or has ended.
    unsigned long window(std::chrono::milliseconds timeout = std::chrono::seconds(60));

private:
    bool reap(bool block);

    pid_t pid_ = -1;
    std::string logFile_;
    std::optional<int> exitCode_;
};

// The path the game's built binary has in this build tree.
std::string gameBinary();

// Environment entries for windowed runs of a sanitizer build: the GL driver and the X libraries
// keep memory to the end of the process, which LeakSanitizer would report as our leak.
std::vector<std::string> windowedRunEnv();

// A windowed run from start to end: its exit code (-1 when it did not start or end in time) and
// everything it wrote.
struct GameRun {
    int code = -1;
    std::string output;
};
// Runs the game with `args` until it ends. A start that could not reach the X server (exit code 2
// naming the display) is tried once more: that is the shared test server being busy, not the game.
GameRun runToEnd(const std::vector<std::string>& args, const std::string& logFile);

using testing_support::xdotool;

} // namespace game_window_test

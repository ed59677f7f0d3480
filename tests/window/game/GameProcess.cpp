/*
 * Starts the game as a child process and follows it from outside, through its log file and its
 * exit status. The constructor builds the environment and arguments and spawns the child with its
 * output sent to the log; the waiting methods then poll that file and the process. They all learn
 * of the game's end through reap, which stores the exit code once, and signals and the destructor
 * depend on that stored code. runToEnd wraps one such life in a loop that may start it a second
 * time.
 */
#include "tests/window/game/GameProcess.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <thread>

extern char** environ;

namespace game_window_test {

namespace {

// An entry without '=' is its own name, since substr then takes the whole string.
std::string nameOf(const std::string& entry) {
    return entry.substr(0, entry.find('='));
}

} // namespace

std::string gameBinary() {
    return std::string(BARNFLING_BINARY_DIR) + "/barnfling";
}

std::vector<std::string> windowedRunEnv() {
#if defined(__SANITIZE_ADDRESS__)
    // This takes the place of an inherited ASAN_OPTIONS, whose other settings do not reach the
    // game.
    return {"ASAN_OPTIONS=detect_leaks=0"};
#else
    return {};
#endif
}

GameProcess::GameProcess(const std::vector<std::string>& args, const std::string& logFile,
                         const std::vector<std::string>& env)
    : logFile_(logFile) {
    std::vector<std::string> entries;
    for (char** e = environ; *e; ++e) {
        const std::string entry(*e);
        bool replaced = nameOf(entry) == "SDL_VIDEODRIVER";
        for (const std::string& mine : env) {
            replaced = replaced || nameOf(mine) == nameOf(entry);
        }
        if (!replaced) {
            entries.push_back(entry);
        }
    }
    entries.insert(entries.end(), env.begin(), env.end());
    // The pointers are taken only after the last insert: a growing vector moves its strings, which
    // would leave earlier pointers dangling.
    std::vector<char*> envp;
    for (std::string& e : entries) {
        envp.push_back(e.data());
    }
    envp.push_back(nullptr);

    std::string program = gameBinary();
    std::vector<std::string> argStore = args;
    std::vector<char*> argv{program.data()};
    for (std::string& a : argStore) {
        argv.push_back(a.data());
    }
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, logFile_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    // File actions run in the order added, so descriptor 1 is already the log here. Sharing one
    // open file gives both streams one offset, and neither overwrites the other.
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    // A group of its own, so that whatever the game starts (SDL's message box runs in a child
    // process) ends with it.
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
    // Group 0 means a new group numbered like the child's pid, which lets the destructor reach it
    // as -pid_.
    posix_spawnattr_setpgroup(&attributes, 0);
    pid_t pid = -1;
    // On failure pid_ stays -1, which is what started() tests.
    if (posix_spawn(&pid, program.c_str(), &actions, &attributes, argv.data(), envp.data()) == 0) {
        pid_ = pid;
    }
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
}

GameProcess::~GameProcess() {
    if (pid_ <= 0) {
        return;
    }
    if (!exitCode_) {
        ::kill(pid_, SIGTERM);
        waitForExit(std::chrono::seconds(10));
    }
    // The group goes too: the game, should it still run, and anything it left behind.
    ::kill(-pid_, SIGKILL);
    // Waiting without a limit is fine after SIGKILL, and it leaves no zombie behind.
    reap(true);
}

bool GameProcess::signal(int signal) {
    // Once the child is reaped its pid can pass to another process, so a stored exit code rules
    // out sending.
    return started() && !exitCode_ && ::kill(pid_, signal) == 0;
}

unsigned long GameProcess::window(std::chrono::milliseconds timeout) {
    return testing_support::waitForWindow([this] { return testing_support::windowsOfProcess(pid_); }, timeout,
                                          [this] { return running(); });
}

std::string GameProcess::output() const {
    std::ifstream in(logFile_, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

std::vector<std::string> GameProcess::lines() const {
    std::vector<std::string> out;
    std::istringstream in(output());
    for (std::string line; std::getline(in, line);) {
        out.push_back(line);
    }
    return out;
}

// True means there is nothing left to wait for, which includes a game that never started;
// exitCode_ is then still empty.
bool GameProcess::reap(bool block) {
    if (exitCode_ || pid_ <= 0) {
        return true;
    }
    int status = 0;
    const pid_t r = ::waitpid(pid_, &status, block ? 0 : WNOHANG);
    if (r != pid_) {
        return false;
    }
    // Exit code 2 is stored as 2, an end by SIGTERM (15) as -15.
    exitCode_ = WIFEXITED(status) ? WEXITSTATUS(status) : -WTERMSIG(status);
    return true;
}

std::optional<std::string> GameProcess::waitForLine(const std::string& fragment,
                                                    std::chrono::milliseconds timeout, int occurrence) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        // Whether it has ended is read before the output, so a last line is not missed.
        const bool ended = reap(false);
        // The count starts afresh because each round reads the whole log again.
        int seen = 0;
        for (const std::string& line : lines()) {
            if (line.find(fragment) != std::string::npos && ++seen == occurrence) {
                return line;
            }
        }
        if (ended || std::chrono::steady_clock::now() > deadline) {
            return std::nullopt;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
}

std::optional<int> GameProcess::waitForExit(std::chrono::milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    // The process is checked before the clock, so a timeout of zero still returns the code of a
    // game that has ended.
    while (!reap(false)) {
        if (std::chrono::steady_clock::now() > deadline) {
            return std::nullopt;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return exitCode_;
}

GameRun runToEnd(const std::vector<std::string>& args, const std::string& logFile) {
    for (int attempt = 1;; ++attempt) {
        GameProcess game(args, logFile, windowedRunEnv());
        if (!game.started()) {
            return {-1, "the game did not start"};
        }
        const auto code = game.waitForExit(std::chrono::seconds(60));
        // The output is copied while the object lives; its destructor ends a game that ran out of
        // time, before a second attempt truncates the log.
        GameRun run{code ? *code : -1, game.output()};
        if (attempt == 2 || run.code != 2 || run.output.find("display") == std::string::npos) {
            return run;
        }
    }
}

} // namespace game_window_test

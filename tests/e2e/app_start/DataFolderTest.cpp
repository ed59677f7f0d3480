// The data folder at start: one game at a time on it, and a folder the game cannot use stops the
// start with one line and exit code 1, never a game that cannot save.
#include "app/barnfling/StartCheck.h"

#include "Scripts/GameSystem/GameDataManager.h"
#include "tests/support/TestDir.h"

#include "engine/platform/Files.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace fs = std::filesystem;
using testing_support::readAll;
using testing_support::TestDir;
using testing_support::writeAll;

namespace {

struct Outcome {
    int code = -1;
    std::string errors;
};

// A headless farm run started beside the test, paced to real time until it is stopped.
class RunningGame {
public:
    RunningGame(const TestDir& dir, const std::string& name) : log_(dir.file(name + ".log")) {
        const std::string program = std::string(BARNFLING_BINARY_DIR) + "/barnfling";
        std::vector<std::string> args = {program,      "--headless",     "--scene",      "Scenes/Farm",
                                         "--data-dir", dir.file("data"), "--config-dir", dir.file("config")};
        pid_ = fork();
        if (pid_ == 0) {
            const int out = ::open(log_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            ::dup2(out, 1);
            ::dup2(out, 2);
            std::vector<char*> argv;
            for (std::string& a : args) {
                argv.push_back(a.data());
            }
            argv.push_back(nullptr);
            ::execv(program.c_str(), argv.data());
            ::_exit(127);
        }
    }
    ~RunningGame() {
        if (pid_ > 0) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
        }
    }
    RunningGame(const RunningGame&) = delete;
    RunningGame& operator=(const RunningGame&) = delete;

    // Waits (at most 30 s) until the game's log has the line; false when it never came or the
    // game ended first.
    bool waitFor(const std::string& line) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (std::chrono::steady_clock::now() < end) {
            if (readAll(log_).find(line + "\n") != std::string::npos) {
                return true;
            }
            int status = 0;
            if (::waitpid(pid_, &status, WNOHANG) == pid_) {
                pid_ = -1;
                return false;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return false;
    }

    // Sends the signal and waits (at most 30 s) for the end; the exit code, or -signal.
    int stop(int signal) {
        ::kill(pid_, signal);
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        int status = 0;
        while (::waitpid(pid_, &status, WNOHANG) != pid_) {
            if (std::chrono::steady_clock::now() > end) {
                ADD_FAILURE() << "the game did not stop on signal " << signal;
                ::kill(pid_, SIGKILL);
                ::waitpid(pid_, &status, 0);
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        pid_ = -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -WTERMSIG(status);
    }

    std::string log() const { return readAll(log_); }

private:
    std::string log_;
    pid_t pid_ = -1;
};

// A short headless farm run through the shell (for its environment), stopped after 1 s of game.
Outcome runOnce(const TestDir& dir, const std::string& environment, const std::string& flags) {
    const std::string command = "env " + environment + " " + std::string(BARNFLING_BINARY_DIR) +
                                "/barnfling --headless --scene Scenes/Farm --seconds 1 " + flags + " >" +
                                dir.file("once.out") + " 2>" + dir.file("once.err");
    const int status = std::system(command.c_str());
    Outcome o;
    o.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    o.errors = readAll(dir.file("once.err"));
    return o;
}

std::string folders(const TestDir& dir) {
    return "--data-dir " + dir.file("data") + " --config-dir " + dir.file("config");
}

int lines(const std::string& text) {
    return static_cast<int>(std::count(text.begin(), text.end(), '\n'));
}

} // namespace

TEST(DataFolder, ASecondGameOnTheSameFolderIsRefusedWhileTheFirstRunsAndAKilledOneBlocksNothing) {
    TestDir dir;
    {
        RunningGame first(dir, "first");
        ASSERT_TRUE(first.waitFor("Scene loaded: Scenes/Farm")) << first.log();

        const Outcome second = runOnce(dir, "", folders(dir));
        EXPECT_EQ(second.code, 1) << second.errors;
        EXPECT_EQ(lines(second.errors), 1) << second.errors;
        EXPECT_EQ(second.errors.rfind("barnfling: Barnfling is already running with the data folder " +
                                          dir.file("data") + ": close it first",
                                      0),
                  0u)
            << second.errors;
        // Another folder is another game.
        const Outcome elsewhere =
            runOnce(dir, "", "--data-dir " + dir.file("other") + " --config-dir " + dir.file("config"));
        EXPECT_EQ(elsewhere.code, 0) << elsewhere.errors;

        // A crash leaves no lock behind.
        EXPECT_EQ(first.stop(SIGKILL), -SIGKILL);
    }
    const Outcome afterKill = runOnce(dir, "", folders(dir));
    EXPECT_EQ(afterKill.code, 0) << afterKill.errors;

    // Stopped by SIGTERM, a game writes what it saved before it ends, and frees the folder.
    const std::string save = dir.file("data/stats.dat");
    fs::remove(save);
    {
        RunningGame game(dir, "terminated");
        ASSERT_TRUE(game.waitFor("Scene loaded: Scenes/Farm")) << game.log();
        EXPECT_EQ(game.stop(SIGTERM), 0) << game.log();
    }
    std::optional<GameSystem::GameDataStructure> saved;
    ASSERT_NO_THROW(saved = GameSystem::GameDataManager::readSaveFile(save));
    EXPECT_TRUE(saved.has_value()) << "the farm's start saves";
    EXPECT_EQ(runOnce(dir, "", folders(dir)).code, 0);
}

TEST(DataFolder, AFolderThatCannotBeUsedStopsTheStartWithOneLine) {
    struct Case {
        const char* name;
        std::string environment; // for `env`
        std::string flags;
        std::string message;
    };
    TestDir dir;
    fs::create_directories(dir.file("xdg"));
    writeAll(dir.file("xdg/barnfling"), "a file where the folder goes");
    fs::create_directories(dir.file("readonly"));
    std::vector<Case> cases = {
        {"no HOME and no XDG_DATA_HOME", "-u HOME -u XDG_DATA_HOME", "--config-dir " + dir.file("config"),
         "barnfling: There is no usable folder for the saved game (cannot find the data directory: neither "
         "XDG_DATA_HOME nor HOME is set)"},
        {"a file in the data folder's place", "XDG_DATA_HOME=" + dir.file("xdg"),
         "--config-dir " + dir.file("config"),
         "barnfling: There is no usable folder for the saved game (cannot create the data directory " +
             dir.file("xdg/barnfling") + ": Not a directory)"},
    };
    if (::geteuid() != 0) {
        // Root writes whatever the mode says; the folder's mode stops everyone else.
        fs::permissions(dir.file("readonly"), fs::perms::owner_read | fs::perms::owner_exec);
        cases.push_back({"a folder that is not writable", "",
                         "--data-dir " + dir.file("readonly") + " --config-dir " + dir.file("config"),
                         "barnfling: The data folder " + dir.file("readonly") + " is not writable"});
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Outcome o = runOnce(dir, c.environment, c.flags);
        EXPECT_EQ(o.code, 1) << o.errors;
        EXPECT_EQ(lines(o.errors), 1) << o.errors;
        EXPECT_EQ(o.errors.rfind(c.message, 0), 0u) << o.errors;
    }
    fs::permissions(dir.file("readonly"), fs::perms::owner_all);
    EXPECT_FALSE(fs::exists(dir.file("readonly/barnfling.lock")));
}

TEST(DataFolder, AWindowedSecondGameIsRefusedTooWithoutDrawingAFrame) {
    TestDir dir;
    fs::create_directories(dir.file("data"));
    // Held here as a running game holds it.
    const engine::files::FileLock held =
        engine::files::FileLock::tryAcquire(dir.file(std::string("data/") + DATA_FOLDER_LOCK));
    ASSERT_TRUE(held.held());
#if defined(__SANITIZE_ADDRESS__)
    const std::string env = "ASAN_OPTIONS=detect_leaks=0 SDL_VIDEODRIVER=offscreen";
#else
    const std::string env = "SDL_VIDEODRIVER=offscreen";
#endif
    const std::string shot = dir.file("shot.png");
    const std::string command = "env " + env + " " + std::string(BARNFLING_BINARY_DIR) +
                                "/barnfling --seconds 2 " + folders(dir) + " --screenshot " + shot + " >" +
                                dir.file("out.txt") + " 2>" + dir.file("err.txt");
    const int status = std::system(command.c_str());
    const std::string errors = readAll(dir.file("err.txt"));
    if (errors.find("run it with --headless") != std::string::npos) {
        GTEST_SKIP() << "no offscreen rendering here: " << errors;
    }
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 1) << errors;
    EXPECT_NE(errors.find("barnfling: Barnfling is already running with the data folder"), std::string::npos)
        << errors;
    EXPECT_FALSE(fs::exists(shot));
    EXPECT_FALSE(fs::exists(dir.file("data/stats.dat")));
}

TEST(DataFolder, TheLockIsTheProcesssAndAStartAfreshKeepsIt) {
    TestDir dir;
    engine::paths::setDataDir(dir.file("data"));
    checkDataFolder();
    EXPECT_NO_THROW(checkDataFolder()); // the start runs its checks again after a start afresh
    // Any other holder is refused, this process's own other descriptors included.
    engine::files::FileLock other =
        engine::files::FileLock::tryAcquire(dir.file(std::string("data/") + DATA_FOLDER_LOCK));
    EXPECT_FALSE(other.held());
    // A lock is made only for a folder that can be written.
    EXPECT_THROW(engine::files::FileLock::tryAcquire(dir.file("missing/barnfling.lock")), engine::FileError);
    engine::paths::setDataDir("");
}

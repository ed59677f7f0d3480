/*
 * Exercises reading, atomic replacement of files and the choice of data and config folders on a
 * real file system. The write tests break a write at a chosen stage, kill the process in the
 * middle of it or make the system call fail, then check that the old content survives and which
 * temporaries remain. The write hook and the folder overrides outlast a single call, so tests that
 * set them put them back. Folder lookup is run under a temporary HOME with the XDG variables set,
 * unset or unusable.
 */
#include "engine/platform/Files.h"

#include "tests/support/Fifo.h"
#include "tests/support/TestDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <optional>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <sys/wait.h>
#include <unistd.h>

using engine::FileError;
using namespace engine;
using testing_support::readAll;
using testing_support::ScopedEnv;
using testing_support::TestDir;

namespace {

// Directory iteration has no defined order, so the names are sorted to make them comparable.
// Hidden names are included, which is how leftover temporaries show up.
std::vector<std::string> entries(const std::filesystem::path& dir) {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(dir)) {
        names.push_back(e.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

// Clears the hook even if the test is left early. Otherwise a later write would call a lambda
// whose captured locals are gone.
struct HookReset {
    ~HookReset() { files::setWriteHook({}); }
};

TEST(Files, ReadWriteAndExists) {
    TestDir dir;
    const std::string path = dir.file("stats.dat");
    EXPECT_FALSE(files::exists(path));
    EXPECT_FALSE(files::exists(dir.path())); // a directory is not a file
    try {
        files::readText(path);
        FAIL() << "read a missing file";
    } catch (const FileError& e) {
        EXPECT_NE(std::string(e.what()).find(path), std::string::npos) << e.what();
    }
    EXPECT_THROW(files::readText(dir.path()), FileError);

    // The explicit length keeps the bytes after the embedded NUL, which a plain C string
    // constructor would cut off.
    const std::string binary("a\0b\xff\n", 5);
    files::writeAtomic(path, binary);
    EXPECT_TRUE(files::exists(path));
    EXPECT_EQ(files::readText(path), binary);
    files::writeAtomic(path, "shorter");
    EXPECT_EQ(files::readText(path), "shorter");
    files::writeAtomic(path, "");
    EXPECT_EQ(files::readText(path), "");
    EXPECT_EQ(entries(dir.path()), std::vector<std::string>{"stats.dat"}); // no temporary left behind
}

// Something other than a file in a file's place is refused at once, from the open descriptor: a
// FIFO's open would otherwise wait for a writer that never comes.
TEST(Files, AFifoOrAFolderInAFilesPlaceIsRefusedWithoutWaiting) {
    TestDir dir;
    const std::string fifo = dir.file("stats.dat");
    testing_support::makeFifo(fifo);
    std::string message;
    // The read runs under a helper that reports whether it came back without waiting, so a
    // blocking open shows up as a failed expectation.
    const bool returned = testing_support::returnsWithoutWaitingOn(fifo, [&] {
        try {
            files::readText(fifo);
        } catch (const FileError& e) {
            message = e.what();
        }
    });
    EXPECT_TRUE(returned) << "reading a FIFO waited for a writer";
    EXPECT_EQ(message, "cannot read " + fifo + ": not a regular file");
    // A device that never reaches its end must be refused by its kind, as reading until the end
    // would not stop.
    EXPECT_THROW(files::readText("/dev/zero"), FileError);
}

// The size is judged before anything is read: a sparse gigabyte costs no memory to refuse.
TEST(Files, AFileOverItsLimitIsRefusedBeforeItIsRead) {
    TestDir dir;
    const std::string path = dir.file("stats.dat");
    files::writeAtomic(path, "0123456789");
    // The limit is inclusive: ten bytes pass with a limit of 10 and fail with 9.
    EXPECT_EQ(files::readText(path, 10), "0123456789");
    EXPECT_THROW(files::readText(path, 9), FileError);

    std::filesystem::resize_file(path, std::uintmax_t{1} << 30);
    rusage before{};
    getrusage(RUSAGE_SELF, &before);
    std::string message;
    try {
        files::readText(path);
    } catch (const FileError& e) {
        message = e.what();
    }
    rusage after{};
    getrusage(RUSAGE_SELF, &after);
    EXPECT_EQ(message, "cannot read " + path + ": 1073741824 bytes, more than the " +
                           std::to_string(files::MAX_READ_SIZE) + " it may have");
    // On Linux ru_maxrss is the peak in kilobytes, so the bound is 64 MiB, far below the gigabyte
    // that loading the file would take.
    EXPECT_LT(after.ru_maxrss - before.ru_maxrss, 64 * 1024) << "kilobytes taken while refusing it";
}

TEST(Files, FailureAtAnyStageLeavesTheOldFileAndNoTemporary) {
    HookReset reset;
    // One pass for each of four points in a write. A fresh folder per pass keeps leftovers of one
    // stage from hiding in the next.
    for (auto failAt : {files::WriteStage::TempCreated, files::WriteStage::PartWritten,
                        files::WriteStage::Written, files::WriteStage::Synced}) {
        SCOPED_TRACE(static_cast<int>(failAt));
        TestDir dir;
        const std::string path = dir.file("stats.dat");
        const std::string old = "old content that must survive " + std::string(1000, 'o');
        files::writeAtomic(path, old);
        files::setWriteHook([&](files::WriteStage s) {
            if (s == failAt) {
                throw FileError("injected failure");
            }
        });
        EXPECT_THROW(files::writeAtomic(path, std::string(5000, 'n')), FileError);
        // Cleared before the pass ends, because the lambda refers to this pass's failAt.
        files::setWriteHook({});
        EXPECT_EQ(readAll(path), old);
        EXPECT_EQ(entries(dir.path()), std::vector<std::string>{"stats.dat"});
    }
}

// A real failure of the system call part-way through: the file size limit stops the write after
// a few bytes (the way a full disk would).
TEST(Files, TemporariesOfWritesKilledMidwayGoAtTheNextWrite) {
    TestDir dir;
    const std::string path = dir.file("stats.dat");
    files::writeAtomic(path, "old");
    // A child that dies half-way through each of three writes, as a killed game would.
    for (int i = 0; i < 3; ++i) {
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            files::setWriteHook([](files::WriteStage s) {
                if (s == files::WriteStage::PartWritten) {
                    ::_exit(0);
                }
            });
            files::writeAtomic(path, "new content that never lands");
            ::_exit(1);
        }
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    // Three near misses that cleaning must spare: a suffix of five characters instead of six, a
    // temporary belonging to another file name, and a directory whose name does fit.
    testing_support::writeAll(dir.file(".stats.dat.tmp-other"), "not one of ours");
    testing_support::writeAll(dir.file(".notes.dat.tmp-abc123"), "another target's");
    std::filesystem::create_directory(dir.file(".stats.dat.tmp-Dir123"));
    // Each write cleared what the one before it left: one temporary of ours is there.
    EXPECT_EQ(entries(dir.path()).size(), 5u);
    EXPECT_EQ(readAll(path), "old");

    files::writeAtomic(path, "newer");
    EXPECT_EQ(readAll(path), "newer");
    EXPECT_EQ(entries(dir.path()), (std::vector<std::string>{".notes.dat.tmp-abc123", ".stats.dat.tmp-Dir123",
                                                             ".stats.dat.tmp-other", "stats.dat"}));
    // Zero means that nothing is left to remove: the write just before had already cleared the
    // killed child's file.
    EXPECT_EQ(files::removeStaleTemporaries(path), 0);
}

TEST(Files, ALinkedFileIsReplacedAndTheLinkStays) {
    TestDir dir;
    std::filesystem::create_directory(dir.file("real"));
    files::writeAtomic(dir.file("real/stats.dat"), "old");
    // The link's target is relative, so it has to be resolved from the folder of the link, not
    // from the working directory.
    std::filesystem::create_symlink("real/stats.dat", dir.file("stats.dat"));
    files::writeAtomic(dir.file("stats.dat"), "new");
    EXPECT_TRUE(std::filesystem::is_symlink(dir.file("stats.dat")));
    EXPECT_EQ(readAll(dir.file("real/stats.dat")), "new");
    // Renaming a temporary over the link itself would have replaced the link. The target's folder
    // must also be left without a temporary.
    EXPECT_EQ(entries(dir.path() / "real"), std::vector<std::string>{"stats.dat"});
}

TEST(Files, RealWriteErrorPartWayLeavesTheOldFile) {
    TestDir dir;
    const std::string path = dir.file("stats.dat");
    const std::string old = "old";
    files::writeAtomic(path, old);

    rlimit saved{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    // Going over the size limit raises SIGXFSZ, which by default ends the process. With the signal
    // ignored, the write returns an error that can be reported.
    auto previous = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = saved;
    // Lowering just the soft limit allows it to be raised again without privileges.
    small.rlim_cur = 64;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    std::string message;
    try {
        files::writeAtomic(path, std::string(4096, 'n'));
    } catch (const FileError& e) {
        message = e.what();
    }
    // Limit and signal handling belong to the whole process, so both are restored before any
    // expectation can write output.
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previous);

    EXPECT_NE(message.find("cannot write " + path), std::string::npos) << message;
    EXPECT_EQ(readAll(path), old);
    EXPECT_EQ(entries(dir.path()), std::vector<std::string>{"stats.dat"});
}

TEST(Files, WriteIntoAMissingFolderFails) {
    TestDir dir;
    EXPECT_THROW(files::writeAtomic(dir.file("no/such/stats.dat"), "x"), FileError);
}

TEST(Files, ReplacedFileKeepsItsPermissionsNewFileIsPrivate) {
    TestDir dir;
    const std::string shared = dir.file("shared");
    testing_support::writeAll(shared, "x");
    // Set explicitly because the mode of a newly created file depends on the umask.
    ASSERT_EQ(chmod(shared.c_str(), 0644), 0);
    files::writeAtomic(shared, "y");
    struct stat st {};
    ASSERT_EQ(stat(shared.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0644u);

    const std::string fresh = dir.file("fresh");
    files::writeAtomic(fresh, "z");
    ASSERT_EQ(stat(fresh.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
}

TEST(Paths, DataAndConfigDirsFollowTheEnvironmentAndFlags) {
    TestDir dir;
    const std::string root = dir.path().string();
    ScopedEnv home("HOME", root.c_str());
    paths::setAppName("game");
    struct Case {
        std::optional<std::string> xdgData; // nullopt: unset
        std::optional<std::string> xdgConfig;
        std::string data;
        std::string config;
    };
    // A trailing slash is dropped, and an empty or relative value counts as unset, so the lookup
    // falls back to the folders under HOME.
    const Case cases[] = {
        {root + "/xd", root + "/xc/", root + "/xd/game", root + "/xc/game"},
        {std::nullopt, std::nullopt, root + "/.local/share/game", root + "/.config/game"},
        {"", "relative/not/used", root + "/.local/share/game", root + "/.config/game"},
    };
    for (const Case& c : cases) {
        ScopedEnv data("XDG_DATA_HOME", c.xdgData ? c.xdgData->c_str() : nullptr);
        ScopedEnv config("XDG_CONFIG_HOME", c.xdgConfig ? c.xdgConfig->c_str() : nullptr);
        EXPECT_EQ(paths::dataDir(), c.data);
        EXPECT_EQ(paths::configDir(), c.config);
        EXPECT_TRUE(std::filesystem::is_directory(c.data)); // created on first use
        EXPECT_TRUE(std::filesystem::is_directory(c.config));
    }

    const auto cwd = std::filesystem::current_path();
    std::filesystem::current_path(dir.path());
    // The relative flag is tied to the working directory at the moment it is set: after the change
    // back, it still names the folder under root.
    paths::setDataDir("flag-data/");
    paths::setConfigDir(root + "/flag-config");
    std::filesystem::current_path(cwd);
    EXPECT_EQ(paths::dataDir(), root + "/flag-data");
    EXPECT_EQ(paths::configDir(), root + "/flag-config");
    EXPECT_TRUE(std::filesystem::is_directory(root + "/flag-data"));
    // An empty string removes the override, and the lookup follows the environment again.
    paths::setDataDir("");
    paths::setConfigDir("");
    EXPECT_EQ(paths::dataDir(), root + "/.local/share/game");

    testing_support::writeAll(dir.file("plainfile"), "x");
    paths::setDataDir(dir.file("plainfile"));
    // A plain file stands where the folder should be, so it can neither be used nor created, and
    // the lookup reports that as an error.
    EXPECT_THROW(paths::dataDir(), FileError);
    paths::setDataDir("");
}

} // namespace

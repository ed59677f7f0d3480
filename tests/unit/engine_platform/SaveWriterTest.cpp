// The save writer: in order, the latest content last, failures with their reason, nothing
// waited for by whoever asks for a write.
#include "tests/support/TestDir.h"

#include "engine/platform/Files.h"
#include "engine/platform/SaveWriter.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

namespace fs = std::filesystem;
using engine::SaveWriter;
using testing_support::readAll;

// Clears the process-wide write hook at the end of a test, even after a failed ASSERT, so that
// later tests write undisturbed.
struct Hook {
    ~Hook() { engine::files::setWriteHook({}); }
};

TEST(SaveWriter, AQueuedWriteIsReplacedInPlaceByANewerOneAndTheLastContentIsWhatStays) {
    testing_support::TestDir dir;
    SaveWriter writer;
    Hook reset;
    // A slow disk: every write waits at its sync until the test lets it go.
    std::atomic<bool> release{false};
    std::atomic<bool> writing{false};
    // Runs inside the write, away from the test's thread. It blocks only at the Written stage, and
    // the flag set before that tells the test that a write has begun.
    engine::files::setWriteHook([&](engine::files::WriteStage stage) {
        writing.store(true);
        while (stage == engine::files::WriteStage::Written && !release.load()) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    });
    // The writer may call done while the test's thread is running, so the list is guarded. It is
    // read without the lock only after flush(), when the callbacks are through.
    std::mutex m;
    std::vector<std::string> finished;
    const auto done = [&](const SaveWriter::Outcome& o) {
        std::lock_guard<std::mutex> lock(m);
        // The ticket tells apart writes to the same file, so the list shows which of them really
        // finished.
        finished.push_back(o.path.filename().string() + "#" + std::to_string(o.ticket));
        EXPECT_TRUE(o.ok) << o.message;
    };
    const fs::path a = dir.path() / "a.dat";
    const fs::path b = dir.path() / "b.dat";
    const auto start = std::chrono::steady_clock::now();
    const std::uint64_t a1 = writer.write(a, "a1", done); // taken at once, then held at its sync
    // Without this wait, a1 could still be in the queue when a2 arrives and be replaced itself.
    // The time limit turns a writer that never starts into a failure instead of a hang.
    while (!writing.load()) {
        ASSERT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(30))
            << "the writer never started";
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    const std::uint64_t b1 = writer.write(b, "b1", done);
    // Its ticket is not kept because this write never finishes: it is replaced while waiting, and
    // its callback does not run, which leaves three entries in the list.
    writer.write(a, "a2", done);
    const std::uint64_t a3 = writer.write(a, "a3", done); // replaces a2 where it waits, after b1
    EXPECT_EQ(readAll(a), "") << "a1 is still at its sync: nobody waited for it";
    release.store(true);
    writer.flush();
    EXPECT_EQ(readAll(a), "a3");
    EXPECT_EQ(readAll(b), "b1");
    EXPECT_EQ(finished,
              (std::vector<std::string>{"a.dat#" + std::to_string(a1), "b.dat#" + std::to_string(b1),
                                        "a.dat#" + std::to_string(a3)}));
    EXPECT_EQ(writer.lastOutcome(a).ticket, a3);
    EXPECT_TRUE(writer.failures().empty());
}

TEST(SaveWriter, AFailedWriteReportsItsReasonKeepsTheOldFileAndANewGoodOneEndsIt) {
    testing_support::TestDir dir;
    SaveWriter writer;
    Hook reset;
    const fs::path file = dir.path() / "stats.dat";
    // Flushed before the hook is set, so that the old content is on disk when the next write
    // fails.
    writer.write(file, "old");
    writer.flush();
    // Fails in the middle of the content. The error code is what plainReason turns into words for
    // the player, while the text is passed on unchanged as the outcome's message.
    engine::files::setWriteHook([](engine::files::WriteStage stage) {
        if (stage == engine::files::WriteStage::PartWritten) {
            throw engine::FileError("cannot write stats.dat: No space left on device",
                                    std::make_error_code(std::errc::no_space_on_device));
        }
    });
    SaveWriter::Outcome seen;
    // The outcome is copied out through a reference, so it may be read only after flush() has
    // returned.
    writer.write(file, "new", [&](const SaveWriter::Outcome& o) { seen = o; });
    writer.flush();
    EXPECT_FALSE(seen.ok);
    EXPECT_EQ(engine::files::plainReason(seen.code), "disk full");
    EXPECT_EQ(seen.message, "cannot write stats.dat: No space left on device");
    ASSERT_EQ(writer.failures().size(), 1u);
    EXPECT_EQ(readAll(file), "old");
    engine::files::setWriteHook({});
    writer.write(file, "newer");
    writer.flush();
    // One good write of the same file removes its entry from the failures.
    EXPECT_TRUE(writer.failures().empty());
    EXPECT_EQ(readAll(file), "newer");
    // The reasons a player reads.
    EXPECT_EQ(engine::files::plainReason(std::make_error_code(std::errc::permission_denied)),
              "folder not writable");
    EXPECT_EQ(engine::files::plainReason(std::make_error_code(std::errc::read_only_file_system)),
              "folder not writable");
    EXPECT_EQ(engine::files::plainReason(std::make_error_code(std::errc::file_too_large)), "disk full");
}

// Only the thread that calls fork() lives on in the child. The shared instance is copied in the
// state it had, but its thread is not, so the child must start a new one.
TEST(SaveWriter, AForkedChildWritesWithAThreadOfItsOwn) {
    testing_support::TestDir dir;
    SaveWriter& writer = SaveWriter::instance();
    const fs::path parentFile = dir.path() / "parent.dat";
    const fs::path childFile = dir.path() / "child.dat";
    writer.write(parentFile, "parent");
    // The parent's write may still be waiting or under way at this moment, which is the hard case
    // for the copy.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        writer.write(childFile, "child");
        // Would wait forever if the child relied on the parent's thread. The child then leaves
        // through _exit, which skips the test runner's own shutdown, and reports its result as the
        // exit status.
        writer.flush();
        ::_exit(readAll(childFile) == "child" ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    // The fork must not have cost the parent its own pending write.
    writer.flush();
    EXPECT_EQ(readAll(parentFile), "parent");
}

} // namespace

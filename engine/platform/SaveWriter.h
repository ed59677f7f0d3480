#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

namespace engine {

// Replaces whole files on a thread of its own, so that whoever saves never waits on the disk:
// each write is files::writeAtomic (a temporary file, synced, renamed over the target, the folder
// synced), exactly what a save on the calling thread would do. Writes are done one at a time in
// the order they were asked for. A write that has not started yet is replaced by a newer one of
// the same file, in its place in the queue, so the disk goes straight to the latest content and
// what is on disk once the queue is done is always the last content asked for.
//
// A forked child starts with an empty queue and no thread (the parent's writes are the
// parent's); its first write starts a thread of its own.
class SaveWriter {
public:
    struct Outcome {
        // The write's number, counted from 1 over the process; 0: no write has finished.
        std::uint64_t ticket = 0;
        std::filesystem::path path;
        bool ok = true;
        // The system's error of a failed write (see files::plainReason) and the FileError's text.
        std::error_code code;
        std::string message;
    };
    // Called on the writer thread when a write has finished or failed; it must not block. A write
    // that a newer one replaced before it started never finishes and is not called back.
    using Done = std::function<void(const Outcome&)>;

    // The process's writer. Its queue is finished when the process exits normally.
    static SaveWriter& instance();

    SaveWriter();
    // Finishes the queued writes, then stops the thread.
    ~SaveWriter();
    SaveWriter(const SaveWriter&) = delete;
    SaveWriter& operator=(const SaveWriter&) = delete;

    // Queues `data` to replace the file at `path`; returns the write's ticket. Any thread.
    std::uint64_t write(std::filesystem::path path, std::string data, Done done = {});

    // Waits until every write queued before the call has finished (its callback included).
    void flush();

    // The last finished write of `path` (ticket 0 when none has finished).
    Outcome lastOutcome(const std::filesystem::path& path) const;

    // The files whose last finished write failed: what is on disk there is older than what was
    // asked for.
    std::vector<Outcome> failures() const;

private:
    struct Job {
        std::uint64_t ticket = 0;
        std::filesystem::path path;
        std::string data;
        Done done;
    };

    void run();
    void forgetThreadAfterFork();
    // Shared by the desktop's writer thread and the browser's in-place writer.
    static Outcome writeNow(std::uint64_t ticket, const std::filesystem::path& path, const std::string& data);
    static void callBack(const Done& done, const Outcome& outcome);
    // Read last_; the caller holds mutex_ where there is a writer thread.
    Outcome recordedOutcome(const std::filesystem::path& path) const;
    std::vector<Outcome> recordedFailures() const;

    mutable std::mutex mutex_;
    // Made afresh in a forked child: the parent's waiters are not there.
    std::unique_ptr<std::condition_variable> wake_;
    std::unique_ptr<std::condition_variable> finished_;
    std::deque<Job> queue_;
    bool busy_ = false;
    bool stopping_ = false;
    std::uint64_t nextTicket_ = 1;
    std::map<std::filesystem::path, Outcome> last_;
    std::unique_ptr<std::thread> thread_;
};

} // namespace engine

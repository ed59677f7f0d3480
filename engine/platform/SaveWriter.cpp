#include "engine/platform/SaveWriter.h"

#include "engine/platform/Files.h"

#include <pthread.h>

#include <algorithm>
#include <exception>
#include <utility>

namespace engine {
namespace {

// The writers that a fork must tidy up in the child: only the process's own, in practice.
std::mutex& writersMutex() {
    static std::mutex m;
    return m;
}

std::vector<SaveWriter*>& writers() {
    static std::vector<SaveWriter*> list;
    return list;
}

} // namespace

SaveWriter& SaveWriter::instance() {
    static SaveWriter writer;
    return writer;
}

SaveWriter::SaveWriter()
    : wake_(std::make_unique<std::condition_variable>()),
      finished_(std::make_unique<std::condition_variable>()) {
    static std::once_flag atFork;
    std::call_once(atFork, [] {
        // The writer's lock is taken across the fork, so the child never inherits it half-held by
        // a thread that the child does not have.
        pthread_atfork(
            [] {
                writersMutex().lock();
                for (SaveWriter* w : writers()) {
                    w->mutex_.lock();
                }
            },
            [] {
                for (SaveWriter* w : writers()) {
                    w->mutex_.unlock();
                }
                writersMutex().unlock();
            },
            [] {
                for (SaveWriter* w : writers()) {
                    w->forgetThreadAfterFork();
                    w->mutex_.unlock();
                }
                writersMutex().unlock();
            });
    });
    std::lock_guard<std::mutex> lock(writersMutex());
    writers().push_back(this);
}

SaveWriter::~SaveWriter() {
    {
        std::unique_lock<std::mutex> lock(mutex_);
        stopping_ = true;
    }
    wake_->notify_all();
    if (thread_ && thread_->joinable()) {
        thread_->join();
    }
    std::lock_guard<std::mutex> lock(writersMutex());
    auto& list = writers();
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
}

void SaveWriter::forgetThreadAfterFork() {
    // The thread exists only in the parent: the object is let go of, never joined.
    static_cast<void>(thread_.release());
    static_cast<void>(wake_.release());
    static_cast<void>(finished_.release());
    wake_ = std::make_unique<std::condition_variable>();
    finished_ = std::make_unique<std::condition_variable>();
    queue_.clear();
    busy_ = false;
}

std::uint64_t SaveWriter::write(std::filesystem::path path, std::string data, Done done) {
    std::uint64_t ticket = 0;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        ticket = nextTicket_++;
        const auto queued =
            std::find_if(queue_.begin(), queue_.end(), [&](const Job& job) { return job.path == path; });
        if (queued != queue_.end()) {
            queued->ticket = ticket;
            queued->data = std::move(data);
            queued->done = std::move(done);
        } else {
            queue_.push_back(Job{ticket, std::move(path), std::move(data), std::move(done)});
        }
        if (!thread_) {
            thread_ = std::make_unique<std::thread>([this] { run(); });
        }
    }
    wake_->notify_one();
    return ticket;
}

void SaveWriter::run() {
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
        wake_->wait(lock, [this] { return stopping_ || !queue_.empty(); });
        if (queue_.empty()) {
            return; // stopping, and everything is written
        }
        Job job = std::move(queue_.front());
        queue_.pop_front();
        busy_ = true;
        lock.unlock();

        const Outcome outcome = writeNow(job.ticket, job.path, job.data);
        callBack(job.done, outcome);

        lock.lock();
        last_[outcome.path] = outcome;
        busy_ = false;
        finished_->notify_all();
    }
}

void SaveWriter::flush() {
    std::unique_lock<std::mutex> lock(mutex_);
    // Writes queued later may replace queued ones in place, so waiting for an empty queue is
    // what "everything asked for before" comes to.
    finished_->wait(lock, [this] { return queue_.empty() && !busy_; });
}

SaveWriter::Outcome SaveWriter::lastOutcome(const std::filesystem::path& path) const {
    std::lock_guard<std::mutex> lock(mutex_);
    return recordedOutcome(path);
}

std::vector<SaveWriter::Outcome> SaveWriter::failures() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return recordedFailures();
}

} // namespace engine

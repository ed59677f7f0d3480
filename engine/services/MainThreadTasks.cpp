#include "engine/services/MainThreadTasks.h"

#include "engine/core/Time.h"

#include <algorithm>
#include <utility>

namespace engine {

MainThreadTasks& MainThreadTasks::instance() {
    // Never destroyed: tasks may still be posted from destructors of other process-wide objects.
    static MainThreadTasks* const tasks = new MainThreadTasks();
    return *tasks;
}

void MainThreadTasks::post(double realDelaySeconds, std::function<void()> task) {
    if (!task) {
        return;
    }
    tasks_.push_back(Task{Time::realtimeAsDouble() + std::max(0.0, realDelaySeconds), std::move(task)});
    join();
}

void MainThreadTasks::join() {
    if (!joined_) {
        world().addSubsystem(this);
        joined_ = true;
    }
}

void MainThreadTasks::acceptFromOtherThreads() {
    join();
}

void MainThreadTasks::postFromAnyThread(std::function<void()> task) {
    if (!task) {
        return;
    }
    std::lock_guard<std::mutex> lock(inboxMutex_);
    inbox_.push_back(std::move(task));
}

void MainThreadTasks::clear() {
    tasks_.clear();
    std::lock_guard<std::mutex> lock(inboxMutex_);
    inbox_.clear();
}

void MainThreadTasks::runDue() {
    const double now = Time::realtimeAsDouble();
    {
        // Taken in the order they came, as due now.
        std::lock_guard<std::mutex> lock(inboxMutex_);
        for (auto& task : inbox_) {
            tasks_.push_back(Task{now, std::move(task)});
        }
        inbox_.clear();
    }
    // Tasks posted by a running task wait at least for the next frame.
    std::vector<Task> due;
    for (auto it = tasks_.begin(); it != tasks_.end();) {
        if (it->due <= now) {
            due.push_back(std::move(*it));
            it = tasks_.erase(it);
        } else {
            ++it;
        }
    }
    for (Task& task : due) {
        World::guarded(task.run);
    }
}

void MainThreadTasks::worldReset() {
    clear();
    joined_ = false;
}

} // namespace engine

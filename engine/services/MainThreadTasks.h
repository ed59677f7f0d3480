#pragma once

#include <cstddef>
#include <functional>
#include <mutex>
#include <vector>

#include "engine/core/World.h"

namespace engine {

// Answers of the platform services (ads, analytics) reach the game through the frame loop, on
// the main thread, like the callbacks of a mobile SDK that is asked to deliver them there. A
// posted task runs in the input phase of the first frame whose real time is at least its delay
// after the moment it was posted, so a paused game (time scale 0) still gets its answers.
//
// World::reset() drops the pending tasks: they were timed on the clock of the world that went.
class MainThreadTasks : private Subsystem {
public:
    static MainThreadTasks& instance();

    // Main thread only. A task that throws is logged at error level and the others still run.
    void post(double realDelaySeconds, std::function<void()> task);
    // Any thread (a worker's answer): the task runs on the main thread at the next runDue, that
    // is in the next frame. The frame loop picks such tasks up once a main-thread call (post or
    // acceptFromOtherThreads) has joined the queue to the world.
    void postFromAnyThread(std::function<void()> task);
    // Main thread: joins the queue to the world's frame, so that tasks from other threads run
    // even while nothing is posted from the main thread.
    void acceptFromOtherThreads();
    // Runs the tasks that are due now, outside the frame loop: the app's start-up delivers the
    // answers that are already in before its first scene, as a splash screen would have waited.
    void runDue();
    // Main-thread tasks only; those from other threads are counted once picked up.
    std::size_t pending() const { return tasks_.size(); }
    void clear();

private:
    MainThreadTasks() = default;
    ~MainThreadTasks() override = default;

    struct Task {
        double due = 0.0;
        std::function<void()> run;
    };

    void beforeFrame() override { runDue(); }
    void worldReset() override;

    void join();

    std::vector<Task> tasks_;
    bool joined_ = false;
    std::mutex inboxMutex_;
    std::vector<std::function<void()>> inbox_;
};

} // namespace engine

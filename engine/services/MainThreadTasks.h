#pragma once

#include <cstddef>
#include <functional>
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
    // Runs the tasks that are due now, outside the frame loop: the app's start-up delivers the
    // answers that are already in before its first scene, as a splash screen would have waited.
    void runDue();
    std::size_t pending() const { return tasks_.size(); }
    void clear() { tasks_.clear(); }

private:
    MainThreadTasks() = default;
    ~MainThreadTasks() override = default;

    struct Task {
        double due = 0.0;
        std::function<void()> run;
    };

    void beforeFrame() override { runDue(); }
    void worldReset() override;

    std::vector<Task> tasks_;
    bool joined_ = false;
};

} // namespace engine

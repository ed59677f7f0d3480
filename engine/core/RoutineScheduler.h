#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/core/Routine.h"

namespace engine {

class Component;

// Every component's routines: each runs up to its first wait when it starts, is resumed once a
// frame when its wait is over, and goes when it finishes, fails or is stopped. An error that
// escapes a routine is logged and ends that routine only.
class RoutineScheduler {
public:
    RoutineHandle start(Component& owner, Routine routine);
    void stop(Component& owner, RoutineHandle handle);
    void stopAll(Component& owner);
    bool isRunning(const Component& owner, RoutineHandle handle) const;

    // Resumes every routine whose wait is over; one started during the pass waits for the next.
    void runDue();
    // Drops the slots of finished routines (not while a routine is running).
    void compact();
    // Routines still running or waiting.
    std::size_t count() const;
    // A routine's body or wait condition is running.
    bool inRoutine() const { return depth_ > 0; }

private:
    struct Slot {
        Component* owner = nullptr;
        Routine::Handle handle;
        std::uint64_t id = 0;
        bool running = false;
        bool stopped = false;
    };

    void resume(std::size_t index);
    void kill(Slot& slot);
    void finish(Slot& slot);

    std::vector<Slot> slots_;
    std::uint64_t nextId_ = 1;
    int depth_ = 0;
};

} // namespace engine

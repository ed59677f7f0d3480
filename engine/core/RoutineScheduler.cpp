/*
 * Runs routines in slots, one for each started routine. start() adds a slot and runs the body to
 * its first wait; runDue() later checks the innermost routine of each slot and resumes those that
 * are due. Routine code can call back into the scheduler, so slots are reached by index across
 * such calls, a running routine is only flagged when stopped, and emptied slots are erased once no
 * routine code is on the stack.
 */
#include "engine/core/RoutineScheduler.h"

#include <algorithm>
#include <exception>

#include "engine/core/Clock.h"
#include "engine/core/Component.h"
#include "engine/core/World.h"

namespace engine {
namespace {

// Float deltas summed in double land a hair short of decimal targets; a microsecond of slack
// keeps "wait 0.7 s" from slipping a whole frame.
constexpr double WAIT_SLACK = 1e-6;

// Waits are recorded on the promise that suspended, which is the last child in the chain, so that
// one is checked and resumed, not the root.
Routine::Handle innermost(Routine::Handle handle) {
    while (handle.promise().child) {
        handle = handle.promise().child;
    }
    return handle;
}

} // namespace

RoutineHandle RoutineScheduler::start(Component& owner, Routine routine) {
    Slot slot;
    slot.owner = &owner;
    slot.handle = routine.release();
    // Ids begin at 1, because a RoutineHandle with id 0 means empty.
    slot.id = nextId_++;
    const RoutineHandle handle{slot.id};
    slots_.push_back(slot);
    ++owner.routineCount_;
    // The body runs before start() returns, so a routine without waits has already finished when
    // the caller gets its handle.
    resume(slots_.size() - 1);
    return handle;
}

void RoutineScheduler::resume(std::size_t index) {
    Routine::Handle inner = innermost(slots_[index].handle);
    inner.promise().wait = WaitKind::None;
    slots_[index].running = true;
    ++depth_;
    inner.resume(); // the promise keeps whatever the body throws
    --depth_;
    Slot& slot = slots_[index]; // the list may have grown meanwhile
    slot.running = false;
    if (slot.handle.done()) {
        // Only the root's error is logged here; a child's error has been rethrown in its parent,
        // which may have caught it.
        if (std::exception_ptr error = slot.handle.promise().exception) {
            try {
                std::rethrow_exception(error);
            } catch (...) {
                World::logCurrentException();
            }
        }
        slot.stopped = true;
    }
    // Also true when the body stopped itself: kill() left the destruction to this point, where the
    // coroutine is suspended again.
    if (slot.stopped) {
        finish(slot);
    }
}

void RoutineScheduler::finish(Slot& slot) {
    Routine::Handle h = slot.handle;
    slot.handle = {};
    slot.stopped = true;
    // Uses the raw owner pointer, so the component must exist until its last routine has finished,
    // including one that was flagged while running.
    --slot.owner->routineCount_;
    // Last, and without touching the slot again: destroying the frame runs the destructors of
    // the routine's locals, which may start other routines.
    h.destroy();
}

void RoutineScheduler::runDue() {
    const detail::Clock& c = detail::clock();
    // Fixed before the loop: routines started during the pass land at or beyond n and are left for
    // the next one.
    const std::size_t n = slots_.size();
    for (std::size_t i = 0; i < n; ++i) {
        Slot& slot = slots_[i];
        if (!slot.handle || slot.stopped || slot.running) {
            continue;
        }
        const Routine::promise_type& p = innermost(slot.handle).promise();
        // A wait begun in frame 10 is first considered in frame 11, even if it was for 0 seconds.
        if (c.frameCount <= p.waitFrame) {
            continue; // every wait lasts into a later frame
        }
        bool ready = false;
        switch (p.wait) {
        case WaitKind::None:
        case WaitKind::NextFrame:
            ready = true;
            break;
        case WaitKind::GameTime:
            // With until at 0.7 and gameTime at 0.6999995, the sum is 0.7000005 and the routine
            // resumes in this frame.
            ready = c.gameTime + WAIT_SLACK >= p.until;
            break;
        case WaitKind::RealTime:
            ready = c.realTime + WAIT_SLACK >= p.until;
            break;
        case WaitKind::Until:
            ++depth_;
            try {
                ready = (*p.predicate)();
            } catch (...) {
                // A condition that throws ends its own routine; the pass goes on with the next
                // slot.
                World::logCurrentException();
                slots_[i].stopped = true;
            }
            --depth_;
            if (slots_[i].stopped) {
                kill(slots_[i]);
                continue;
            }
            break;
        }
        if (ready) {
            resume(i);
        }
    }
    compact();
}

void RoutineScheduler::kill(Slot& slot) {
    if (!slot.handle) {
        return;
    }
    slot.stopped = true;
    // A coroutine may only be destroyed while suspended, so for a running one the flag is enough
    // and resume() finishes it.
    if (!slot.running) {
        finish(slot);
    }
}

void RoutineScheduler::stop(Component& owner, RoutineHandle handle) {
    for (std::size_t i = 0; i < slots_.size(); ++i) {
        // The owner must match too, so a component cannot stop another's routine. Unknown ids are
        // ignored.
        if (slots_[i].id == handle.id && slots_[i].owner == &owner) {
            kill(slots_[i]);
            return;
        }
    }
}

void RoutineScheduler::stopAll(Component& owner) {
    if (owner.routineCount_ == 0) {
        return;
    }
    // The size is read again each time round: destroying a frame can start more routines, and
    // those of this owner are stopped as well.
    for (std::size_t i = 0; i < slots_.size(); ++i) {
        if (slots_[i].owner == &owner && slots_[i].handle && !slots_[i].stopped) {
            kill(slots_[i]);
        }
    }
}

bool RoutineScheduler::isRunning(const Component& owner, RoutineHandle handle) const {
    for (const Slot& slot : slots_) {
        if (slot.id == handle.id && slot.owner == &owner) {
            // A routine stopped from within its own body reads as not running, though its frame
            // still exists.
            return slot.handle && !slot.stopped;
        }
    }
    return false;
}

void RoutineScheduler::compact() {
    // Erasing shifts the slots, while resume() holds an index across the call into the body.
    if (depth_ > 0) {
        return;
    }
    std::erase_if(slots_, [](const Slot& s) { return !s.handle && !s.running; });
}

std::size_t RoutineScheduler::count() const {
    return static_cast<std::size_t>(
        std::count_if(slots_.begin(), slots_.end(), [](const Slot& s) { return s.handle && !s.stopped; }));
}

} // namespace engine

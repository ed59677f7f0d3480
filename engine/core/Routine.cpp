/*
 * Passes control between nested coroutines and records what each one waits for. Awaiting a routine
 * links the two promises and jumps into the child; its end unlinks them and jumps back, and
 * await_resume() then rethrows the child's error inside the parent. The timed and conditional
 * awaiters only fill in promise fields, which the scheduler reads later.
 */
#include "engine/core/Routine.h"

#include <cmath>

#include "engine/core/Clock.h"

namespace engine {

Routine& Routine::operator=(Routine&& other) noexcept {
    if (this != &other) {
        if (handle_) {
            handle_.destroy();
        }
        handle_ = std::exchange(other.handle_, {});
    }
    return *this;
}

Routine::~Routine() {
    if (handle_) {
        handle_.destroy();
    }
}

std::coroutine_handle<> Routine::FinalAwaiter::await_suspend(Handle self) noexcept {
    // A child hands control straight back to the routine that awaited it.
    Handle parent = self.promise().parent;
    if (parent) {
        // Unlinked before the parent goes on, so a search for the innermost routine stops at the
        // parent and not at a finished child.
        parent.promise().child = {};
        return parent;
    }
    // A top-level routine has no parent; control returns to whoever called resume().
    return std::noop_coroutine();
}

std::coroutine_handle<> Routine::await_suspend(Handle parent) noexcept {
    handle_.promise().parent = parent;
    parent.promise().child = handle_;
    // Returning the handle starts the child at once, in place of the parent, without deepening the
    // call stack.
    return handle_;
}

void Routine::await_resume() const {
    if (handle_ && handle_.promise().exception) {
        std::rethrow_exception(handle_.promise().exception);
    }
}

namespace detail {

void WaitAwaiter::await_suspend(Routine::Handle h) const noexcept {
    const Clock& c = clock();
    auto& p = h.promise();
    p.wait = kind;
    p.waitFrame = c.frameCount;
    p.predicate = nullptr;
    const double s = std::isnan(seconds) ? 0.0 : seconds; // NaN would never be reached
    p.until = kind == WaitKind::RealTime ? c.realTime + s : c.gameTime + s;
}

void UntilAwaiter::await_suspend(Routine::Handle h) const noexcept {
    auto& p = h.promise();
    p.wait = WaitKind::Until;
    p.waitFrame = clock().frameCount;
    // Only a pointer is kept: the awaiter lives in the suspended coroutine's frame, so the
    // predicate lasts as long as the wait does.
    p.predicate = &predicate;
}

} // namespace detail
} // namespace engine

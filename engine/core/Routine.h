#pragma once

#include "engine/core/Coroutine.h"
#include <cstdint>
#include <exception>
#include <functional>
#include <utility>

namespace engine {

enum class WaitKind { None, NextFrame, GameTime, RealTime, Until };

// A timed routine: a C++20 coroutine that a component starts and the world resumes.
//
//   engine::Routine Blinker::blink() {
//       co_await engine::waitSeconds(1.f);     // game time: stands still at time scale 0
//       co_await engine::waitRealSeconds(1.f); // real time: goes on in a pause
//       co_await engine::nextFrame();
//       co_await otherRoutine();               // runs another routine to its end
//   }
//   startRoutine(blink());
//
// Every wait resumes in a later frame, in the routine phase after update, at the first frame at
// or after the moment it waits for. A routine that is never started is simply discarded.
class Routine {
public:
    struct promise_type;
    using Handle = std::coroutine_handle<promise_type>;

    struct FinalAwaiter {
        bool await_ready() const noexcept { return false; }
        std::coroutine_handle<> await_suspend(Handle self) noexcept;
        void await_resume() const noexcept {}
    };

    struct promise_type {
        Routine get_return_object() noexcept { return Routine(Handle::from_promise(*this)); }
        std::suspend_always initial_suspend() const noexcept { return {}; }
        FinalAwaiter final_suspend() const noexcept { return {}; }
        void return_void() const noexcept {}
        void unhandled_exception() noexcept { exception = std::current_exception(); }

        // What the innermost running routine waits for.
        WaitKind wait = WaitKind::None;
        double until = 0.0;          // game or real seconds
        std::uint64_t waitFrame = 0; // frame in which the wait began
        const std::function<bool()>* predicate = nullptr;
        // A routine awaited by another runs as its child until it ends.
        Handle parent;
        Handle child;
        std::exception_ptr exception;
    };

    Routine() = default;
    Routine(Routine&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
    Routine& operator=(Routine&& other) noexcept;
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine();

    bool valid() const { return static_cast<bool>(handle_); }
    // Gives up ownership of the coroutine frame (the world takes it in startRoutine).
    Handle release() { return std::exchange(handle_, {}); }

    // co_await on a routine runs it as a child of the awaiting routine; its error reaches the parent.
    bool await_ready() const noexcept { return !handle_ || handle_.done(); }
    std::coroutine_handle<> await_suspend(Handle parent) noexcept;
    void await_resume() const;

private:
    explicit Routine(Handle handle) : handle_(handle) {}
    Handle handle_;
};

// Handle of a started routine, for stopRoutine. Empty when the routine could not start.
struct RoutineHandle {
    std::uint64_t id = 0;
    explicit operator bool() const { return id != 0; }
    bool operator==(const RoutineHandle&) const = default;
};

namespace detail {
struct WaitAwaiter {
    WaitKind kind;
    double seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const noexcept;
    void await_resume() const noexcept {}
};
struct UntilAwaiter {
    std::function<bool()> predicate;
    bool await_ready() const { return predicate(); }
    void await_suspend(Routine::Handle h) const noexcept;
    void await_resume() const noexcept {}
};
} // namespace detail

// Waits this many seconds of game time (scaled; stands still while the time scale is 0).
inline detail::WaitAwaiter waitSeconds(float seconds) {
    return {WaitKind::GameTime, seconds};
}
// Waits this many seconds of real time (unaffected by the time scale).
inline detail::WaitAwaiter waitRealSeconds(float seconds) {
    return {WaitKind::RealTime, seconds};
}
// Resumes in the next frame.
inline detail::WaitAwaiter nextFrame() {
    return {WaitKind::NextFrame, 0.0};
}
// Resumes in the first routine phase in which the predicate holds (at once if it holds now).
inline detail::UntilAwaiter waitUntil(std::function<bool()> predicate) {
    return {std::move(predicate)};
}

} // namespace engine

/*
 * Waits on the chosen clock, then runs the action held in the coroutine's own parameter.
 */
#include "Scripts/GameSystem/ExecuteAfterDelay.h"

namespace GameSystem {

engine::Routine executeAfterDelay(float delay, std::function<void()> action, DelayClock clock) {
    // Negated because NaN fails every comparison and would otherwise reach a timed wait.
    if (!(delay > 0.f)) {
        // 0, negative or NaN: the next frame.
        co_await engine::nextFrame();
    } else if (clock == DelayClock::GameTime) {
        co_await engine::waitSeconds(delay);
    } else {
        co_await engine::waitRealSeconds(delay);
    }
    if (action) {
        action();
    }
}

} // namespace GameSystem

#pragma once

#include "engine/core/Routine.h"

#include <functional>

namespace GameSystem {

enum class DelayClock {
    GameTime, // scaled: waits out a pause
    RealTime, // goes on in a pause
};

// The single-shot routine that components start for themselves:
//     startRoutine(GameSystem::executeAfterDelay(1.f, [this] { spawnNewObject(); }, DelayClock::GameTime));
// It always suspends at least once, so the action never runs in the frame that started it, even
// for a delay of 0. An empty action is skipped.
engine::Routine executeAfterDelay(float delay, std::function<void()> action, DelayClock clock);

} // namespace GameSystem

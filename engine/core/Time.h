#pragma once

#include <cstdint>

namespace engine {

// The world's clocks. Headless runs advance them by the delta given to World::tick, so game
// code never reads the wall clock. Inside a fixed step, time() and deltaTime() are those of the
// fixed step (fixedTime(), fixedDeltaTime()).
class Time {
public:
    static float time(); // game seconds (scaled)
    static double timeAsDouble();
    static float deltaTime();            // this frame's scaled delta
    static float unscaledDeltaTime();    // this frame's real delta
    static float unscaledTime();         // real seconds since the world began
    static float realtimeSinceStartup(); // same clock as unscaledTime
    static double realtimeAsDouble();
    static float timeScale();
    // Negative or non-finite scales are refused with std::invalid_argument.
    static void setTimeScale(float scale);
    static float fixedDeltaTime(); // 0.02 s unless changed
    static void setFixedDeltaTime(float seconds);
    static float fixedTime(); // game time of the last fixed step
    static bool inFixedTimeStep();
    static std::uint64_t frameCount(); // frames begun so far (1 during the first tick)
};

} // namespace engine

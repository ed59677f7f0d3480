#pragma once

#include <cstdint>

namespace engine::detail {

// The state behind Time; only the world advances it.
struct Clock {
    double gameTime = 0.0;
    double realTime = 0.0;
    double fixedTime = 0.0;
    double fixedAccumulator = 0.0;
    float deltaTime = 0.f;
    float unscaledDeltaTime = 0.f;
    float timeScale = 1.f;
    float fixedDeltaTime = 0.02f;
    std::uint64_t frameCount = 0;
    bool inFixedStep = false;
};

Clock& clock();

} // namespace engine::detail

#pragma once

#include <functional>

namespace GameSystem {

// One step of a method sequence. Delays are real seconds; a delay waits only when greater than 0.
struct PlayMethod {
    float delayBefore = 0.f;
    float delayAfter = 0.f;
    std::function<void()> methodToPlay;       // may be empty
    std::function<void()> onCompleteCallback; // may be empty; runs right after methodToPlay
};

} // namespace GameSystem

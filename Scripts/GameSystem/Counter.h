#pragma once

#include <cstdint>

namespace GameSystem {

// The counts of one level goal.
struct Counter {
    std::int32_t expectedCount = 0;
    std::int32_t actualCount = 0;

    bool operator==(const Counter&) const = default;
};

} // namespace GameSystem

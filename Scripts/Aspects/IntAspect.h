#pragma once

#include "Scripts/Aspects/ClampedAspect.h"

#include <limits>

namespace Aspects {

// a + b, stopping at the end of the int's range instead of wrapping past it: a count that has
// reached the largest int stays there, rather than turning negative and then clamped to nothing.
constexpr int saturatingAdd(int a, int b) {
    int sum = 0;
    if (__builtin_add_overflow(a, b, &sum)) {
        return b > 0 ? std::numeric_limits<int>::max() : std::numeric_limits<int>::min();
    }
    return sum;
}

// An int aspect clamped to [minValue, maxValue] on assignment (signed comparisons).
class IntAspect : public ClampedAspect<int> {
public:
    using ClampedAspect<int>::ClampedAspect;

    // Assigns value + amount (saturatingAdd), clamped and notified as any assignment.
    void add(int amount) { setValue(saturatingAdd(value(), amount)); }
};

} // namespace Aspects

#pragma once

#include "Scripts/Aspects/ClampedAspect.h"

namespace Aspects {

// An int aspect clamped to [minValue, maxValue] on assignment (signed comparisons).
class IntAspect : public ClampedAspect<int> {
public:
    using ClampedAspect<int>::ClampedAspect;
};

} // namespace Aspects

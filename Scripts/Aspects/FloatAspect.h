#pragma once

#include "Scripts/Aspects/ClampedAspect.h"

namespace Aspects {

// A float aspect clamped to [minValue, maxValue] on assignment; a NaN is stored as it is.
class FloatAspect : public ClampedAspect<float> {
public:
    using ClampedAspect<float>::ClampedAspect;
};

} // namespace Aspects

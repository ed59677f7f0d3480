#pragma once

#include "Scripts/Aspects/Aspect.h"

namespace Aspects {

// A float aspect clamped to [minValue, maxValue] on assignment, minimum first. Both comparisons
// are false for NaN, so a NaN is stored as it is.
class FloatAspect : public Aspect<float> {
public:
    FloatAspect(float defaultValue, float minValue, float maxValue)
        : Aspect<float>(defaultValue), minValue(minValue), maxValue(maxValue) {}

    float minValue;
    float maxValue;

protected:
    float preprocessValue(float processedValue) override {
        float value = Aspect<float>::preprocessValue(processedValue);
        if (value < minValue) {
            value = minValue;
        }
        if (value > maxValue) {
            value = maxValue;
        }
        return value;
    }
};

void to_json(engine::Json& json, const FloatAspect& aspect);
void readAspect(const engine::Json& json, FloatAspect& aspect, std::string_view context);
void from_json(const engine::Json& json, FloatAspect& aspect);

} // namespace Aspects

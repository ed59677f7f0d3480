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

void to_json(nlohmann::ordered_json& json, const FloatAspect& aspect);
void from_json(const nlohmann::ordered_json& json, FloatAspect& aspect);

} // namespace Aspects

#pragma once

#include "Scripts/Aspects/Aspect.h"

namespace Aspects {

// An int aspect clamped to [minValue, maxValue] on assignment. The minimum is tested first, so
// with minValue > maxValue every assignment stores maxValue. The default is not clamped.
class IntAspect : public Aspect<int> {
public:
    IntAspect(int defaultValue, int minValue, int maxValue)
        : Aspect<int>(defaultValue), minValue(minValue), maxValue(maxValue) {}

    int minValue;
    int maxValue;

protected:
    int preprocessValue(int processedValue) override {
        int value = Aspect<int>::preprocessValue(processedValue);
        if (value < minValue) {
            value = minValue;
        }
        if (value > maxValue) {
            value = maxValue;
        }
        return value;
    }
};

void to_json(engine::Json& json, const IntAspect& aspect);
// The stored bounds replace the constructor's; the stored value is kept even when outside them.
void readAspect(const engine::Json& json, IntAspect& aspect, std::string_view context);
void from_json(const engine::Json& json, IntAspect& aspect);

} // namespace Aspects

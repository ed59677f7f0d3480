#pragma once

#include "Scripts/Aspects/Aspect.h"

namespace Aspects {

// An aspect clamped to [minValue, maxValue] on assignment, minimum first: with
// minValue > maxValue every assignment stores maxValue, and for floats both comparisons are
// false for NaN, so a NaN is stored as it is. The default is not clamped.
template <class T> class ClampedAspect : public Aspect<T> {
public:
    ClampedAspect(T defaultValue, T minValue, T maxValue)
        : Aspect<T>(defaultValue), minValue(minValue), maxValue(maxValue) {}

    T minValue;
    T maxValue;

protected:
    T preprocessValue(T processedValue) override {
        T value = Aspect<T>::preprocessValue(processedValue);
        if (value < minValue) {
            value = minValue;
        }
        if (value > maxValue) {
            value = maxValue;
        }
        return value;
    }
};

template <class T> void to_json(engine::Json& json, const ClampedAspect<T>& aspect) {
    to_json(json, static_cast<const Aspect<T>&>(aspect));
    json["minValue"] = aspect.minValue;
    json["maxValue"] = aspect.maxValue;
}

// The stored bounds replace the constructor's; the stored value is kept even when outside them.
template <class T>
void readAspect(const engine::Json& json, ClampedAspect<T>& aspect, std::string_view context) {
    readAspect(json, static_cast<Aspect<T>&>(aspect), context);
    Utils::readMember(json, "minValue", context, aspect.minValue);
    Utils::readMember(json, "maxValue", context, aspect.maxValue);
}

template <class T> void from_json(const engine::Json& json, ClampedAspect<T>& aspect) {
    readAspect(json, aspect, "aspect");
}

} // namespace Aspects

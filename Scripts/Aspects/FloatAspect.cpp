/*
 * Stores a FloatAspect as JSON and reads it back: value and default through the base aspect, then
 * the two clamp bounds.
 */
#include "Scripts/Aspects/FloatAspect.h"

namespace Aspects {

void to_json(engine::Json& json, const FloatAspect& aspect) {
    // Goes first: the base writer replaces json with a new object and would erase the bounds.
    to_json(json, static_cast<const Aspect<float>&>(aspect));
    json["minValue"] = aspect.minValue;
    json["maxValue"] = aspect.maxValue;
}

void readAspect(const engine::Json& json, FloatAspect& aspect, std::string_view context) {
    readAspect(json, static_cast<Aspect<float>&>(aspect), context);
    Utils::readMember(json, "minValue", context, aspect.minValue);
    Utils::readMember(json, "maxValue", context, aspect.maxValue);
}

void from_json(const engine::Json& json, FloatAspect& aspect) {
    readAspect(json, aspect, "aspect");
}

} // namespace Aspects

/*
 * Saves an IntAspect's value, default and bounds as JSON members and restores them from there.
 */
#include "Scripts/Aspects/IntAspect.h"

namespace Aspects {

void to_json(engine::Json& json, const IntAspect& aspect) {
    to_json(json, static_cast<const Aspect<int>&>(aspect));
    json["minValue"] = aspect.minValue;
    json["maxValue"] = aspect.maxValue;
}

void readAspect(const engine::Json& json, IntAspect& aspect, std::string_view context) {
    // The stored value goes in through restore(), so no subscriber hears of it and the bounds read
    // next do not clamp it.
    readAspect(json, static_cast<Aspect<int>&>(aspect), context);
    Utils::readMember(json, "minValue", context, aspect.minValue);
    Utils::readMember(json, "maxValue", context, aspect.maxValue);
}

void from_json(const engine::Json& json, IntAspect& aspect) {
    readAspect(json, aspect, "aspect");
}

} // namespace Aspects

#include "Scripts/Aspects/IntAspect.h"

namespace Aspects {

void to_json(nlohmann::ordered_json& json, const IntAspect& aspect) {
    to_json(json, static_cast<const Aspect<int>&>(aspect));
    json["minValue"] = aspect.minValue;
    json["maxValue"] = aspect.maxValue;
}

void from_json(const nlohmann::ordered_json& json, IntAspect& aspect) {
    from_json(json, static_cast<Aspect<int>&>(aspect));
    aspect.minValue = detail::memberOr(json, "minValue", aspect.minValue);
    aspect.maxValue = detail::memberOr(json, "maxValue", aspect.maxValue);
}

} // namespace Aspects

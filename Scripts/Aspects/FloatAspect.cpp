#include "Scripts/Aspects/FloatAspect.h"

namespace Aspects {

void to_json(nlohmann::ordered_json& json, const FloatAspect& aspect) {
    to_json(json, static_cast<const Aspect<float>&>(aspect));
    json["minValue"] = aspect.minValue;
    json["maxValue"] = aspect.maxValue;
}

void from_json(const nlohmann::ordered_json& json, FloatAspect& aspect) {
    from_json(json, static_cast<Aspect<float>&>(aspect));
    aspect.minValue = detail::memberOr(json, "minValue", aspect.minValue);
    aspect.maxValue = detail::memberOr(json, "maxValue", aspect.maxValue);
}

} // namespace Aspects

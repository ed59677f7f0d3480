/*
 * Reads and writes the pair of ids that a placed portal receives; both must be present and convert
 * to 32-bit integers, or reading throws engine::JsonError.
 */
#include "Scripts/GameSystem/Level/LayoutPortal.h"

#include "Scripts/GameSystem/Level/LevelJson.h"

namespace GameSystem::Level {

engine::Json LayoutPortal::toJson() const {
    engine::Json json = engine::Json::object();
    json["portalId"] = portalId;
    json["linkedPortalId"] = linkedPortalId;
    return json;
}

LayoutPortal LayoutPortal::fromJson(const engine::Json& json, std::string_view context) {
    LayoutPortal portal;
    portal.portalId = json::member<std::int32_t>(json, "portalId", context);
    portal.linkedPortalId = json::member<std::int32_t>(json, "linkedPortalId", context);
    return portal;
}

} // namespace GameSystem::Level

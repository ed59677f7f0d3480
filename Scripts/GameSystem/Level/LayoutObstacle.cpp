/*
 * Turns one obstacle of a layout into a JSON object and back under the same keys, with the portal
 * ids as a nested object that LayoutPortal reads and writes itself.
 */
#include "Scripts/GameSystem/Level/LayoutObstacle.h"

#include "Scripts/GameSystem/Level/LevelJson.h"

namespace GameSystem::Level {

engine::Json LayoutObstacle::toJson() const {
    engine::Json json = engine::Json::object();
    json["position"] = json::vec3ToJson(position, "position");
    json["rotation"] = json::vec3ToJson(rotation, "rotation");
    json["scale"] = json::vec3ToJson(scale, "scale");
    json["obstacleId"] = static_cast<int>(obstacleId);
    // Written for every kind, portal or not, because fromJson requires the member.
    json["layoutPortal"] = layoutPortal.toJson();
    return json;
}

LayoutObstacle LayoutObstacle::fromJson(const engine::Json& json, std::string_view context) {
    LayoutObstacle obstacle;
    obstacle.position = json::vec3Member(json, "position", context);
    obstacle.rotation = json::vec3Member(json, "rotation", context);
    obstacle.scale = json::vec3Member(json, "scale", context);
    obstacle.obstacleId = json::member<ObstacleObjects>(json, "obstacleId", context);
    // The longer context lets an error name the whole path: with the context "obstacle", a bad id
    // is reported at obstacle.layoutPortal.portalId.
    obstacle.layoutPortal = LayoutPortal::fromJson(engine::jsonMember(json, "layoutPortal", context),
                                                   json::at(context, "layoutPortal"));
    return obstacle;
}

} // namespace GameSystem::Level

/*
 * Turns one animal of a layout into a JSON object and back under the same keys, so that fromJson
 * can read what toJson writes. Reading stops with engine::JsonError at the first missing or
 * malformed member.
 */
#include "Scripts/GameSystem/Level/LayoutMergeObject.h"

#include "Scripts/GameSystem/Level/LevelJson.h"

namespace GameSystem::Level {

engine::Json LayoutMergeObject::toJson() const {
    engine::Json json = engine::Json::object();
    // The local variable does not hide the namespace json: a name before :: is looked up only
    // among namespaces and types.
    json["position"] = json::vec3ToJson(position, "position");
    json["rotation"] = json::vec3ToJson(rotation, "rotation");
    json["scale"] = json::vec3ToJson(scale, "scale");
    json["mergeObjectId"] = static_cast<int>(mergeObjectId);
    json["isDeployed"] = isDeployed;
    return json;
}

LayoutMergeObject LayoutMergeObject::fromJson(const engine::Json& json, std::string_view context) {
    LayoutMergeObject object;
    object.position = json::vec3Member(json, "position", context);
    object.rotation = json::vec3Member(json, "rotation", context);
    object.scale = json::vec3Member(json, "scale", context);
    object.mergeObjectId = json::member<MergeObjectLevel>(json, "mergeObjectId", context);
    object.isDeployed = json::member<bool>(json, "isDeployed", context);
    return object;
}

} // namespace GameSystem::Level

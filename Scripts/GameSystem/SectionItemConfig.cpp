/*
 * Converts one farm item to and from JSON, with the same two member names both ways.
 */
#include "Scripts/GameSystem/SectionItemConfig.h"

#include "Scripts/Utils/JsonRead.h"

namespace GameSystem {

SectionItemConfig SectionItemConfig::fromJson(const engine::Json& json, std::string_view context) {
    SectionItemConfig config;
    Utils::readMember(json, "itemName", context, config.itemName);
    Utils::readMember(json, "isActive", context, config.isActive);
    return config;
}

void to_json(engine::Json& json, const SectionItemConfig& config) {
    json = engine::Json::object();
    json["itemName"] = config.itemName;
    json["isActive"] = config.isActive;
}

void from_json(const engine::Json& json, SectionItemConfig& config) {
    // The new item is built before it is assigned, so a throw leaves `config` as it was.
    config = SectionItemConfig::fromJson(json, "SectionItemConfig");
}

} // namespace GameSystem

/*
 * Converts the farm's progress to and from JSON, with the same two member names on both sides;
 * renaming one in a single place would lose that member on reading.
 */
#include "Scripts/GameSystem/FarmConfig.h"

#include "Scripts/Utils/JsonRead.h"

namespace GameSystem {

FarmConfig FarmConfig::fromJson(const engine::Json& json, std::string_view context) {
    FarmConfig config;
    if (const engine::Json* sections = Utils::optionalMember(json, "sectionConfigs", context)) {
        // The nested context lets an error inside a section name where it lies.
        config.sectionConfigs = Utils::SerializableDictionary<std::string, SectionConfig>::fromJson(
            *sections, Utils::memberContext(context, "sectionConfigs"),
            [](const engine::Json& value, const std::string& where) {
                return SectionConfig::fromJson(value, where);
            });
    }
    Utils::readMember(json, "farmName", context, config.farmName);
    return config;
}

void to_json(engine::Json& json, const FarmConfig& config) {
    json = engine::Json::object();
    json["sectionConfigs"] = config.sectionConfigs.toJson();
    json["farmName"] = config.farmName;
}

// This signature has no room for a caller's context, so errors name the type instead.
void from_json(const engine::Json& json, FarmConfig& config) {
    config = FarmConfig::fromJson(json, "FarmConfig");
}

} // namespace GameSystem

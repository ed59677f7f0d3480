/*
 * Converts a farm section to and from JSON. Both directions use the same three member names, and
 * reading hands each item to SectionItemConfig with a context extended by "itemConfigs", so an
 * error tells where in the data it arose.
 */
#include "Scripts/GameSystem/SectionConfig.h"

#include "Scripts/Utils/JsonRead.h"

namespace GameSystem {

SectionConfig SectionConfig::fromJson(const engine::Json& json, std::string_view context) {
    SectionConfig config;
    Utils::readMember(json, "sectionName", context, config.sectionName);
    if (const engine::Json* items = Utils::optionalMember(json, "itemConfigs", context)) {
        config.itemConfigs = Utils::SerializableDictionary<std::string, SectionItemConfig>::fromJson(
            *items, Utils::memberContext(context, "itemConfigs"),
            [](const engine::Json& value, const std::string& where) {
                return SectionItemConfig::fromJson(value, where);
            });
    }
    Utils::readMember(json, "isComplete", context, config.isComplete);
    return config;
}

void to_json(engine::Json& json, const SectionConfig& config) {
    // Starts from an empty object, so nothing `json` held before survives.
    json = engine::Json::object();
    json["sectionName"] = config.sectionName;
    json["itemConfigs"] = config.itemConfigs.toJson();
    json["isComplete"] = config.isComplete;
}

void from_json(const engine::Json& json, SectionConfig& config) {
    // Replaces the whole config: members missing from `json` end as defaults, not as their old
    // values.
    config = SectionConfig::fromJson(json, "SectionConfig");
}

} // namespace GameSystem

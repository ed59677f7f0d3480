#pragma once

#include "Scripts/GameSystem/SectionItemConfig.h"
#include "Scripts/Utils/SerializableDictionary.h"

#include "engine/platform/Json.h"

#include <string>
#include <string_view>

namespace GameSystem {

// The stored state of one farm section; its items keyed by their itemName, in farm order.
struct SectionConfig {
    std::string sectionName;
    Utils::SerializableDictionary<std::string, SectionItemConfig> itemConfigs;
    bool isComplete = false;

    bool operator==(const SectionConfig&) const = default;

    // Members missing from `json` keep their defaults; a wrong type or an item name that occurs
    // twice throws engine::JsonError naming `context`.
    static SectionConfig fromJson(const engine::Json& json, std::string_view context);
};

void to_json(engine::Json& json, const SectionConfig& config);
void from_json(const engine::Json& json, SectionConfig& config);

} // namespace GameSystem

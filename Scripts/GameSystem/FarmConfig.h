#pragma once

#include "Scripts/GameSystem/SectionConfig.h"
#include "Scripts/Utils/SerializableDictionary.h"

#include "engine/platform/Json.h"

#include <string>
#include <string_view>

namespace GameSystem {

// The farm's stored progress: its sections keyed by their sectionName, in farm order.
struct FarmConfig {
    Utils::SerializableDictionary<std::string, SectionConfig> sectionConfigs;
    std::string farmName;

    bool operator==(const FarmConfig&) const = default;

    // Members missing from `json` keep their defaults; a wrong type or a section name that
    // occurs twice throws engine::JsonError naming `context`.
    static FarmConfig fromJson(const engine::Json& json, std::string_view context);
};

void to_json(engine::Json& json, const FarmConfig& config);
void from_json(const engine::Json& json, FarmConfig& config);

} // namespace GameSystem

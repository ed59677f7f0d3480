#pragma once

#include "engine/platform/Json.h"

#include <string>
#include <string_view>

namespace GameSystem {

// The stored state of one farm item.
struct SectionItemConfig {
    std::string itemName;
    bool isActive = false;

    bool operator==(const SectionItemConfig&) const = default;

    // Members missing from `json` keep their defaults; engine::JsonError names `context`.
    static SectionItemConfig fromJson(const engine::Json& json, std::string_view context);
};

void to_json(engine::Json& json, const SectionItemConfig& config);
void from_json(const engine::Json& json, SectionItemConfig& config);

} // namespace GameSystem

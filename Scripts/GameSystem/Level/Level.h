#pragma once

#include "Scripts/GameSystem/Level/LayoutMergeObject.h"
#include "Scripts/GameSystem/Level/LayoutObstacle.h"
#include "Scripts/GameSystem/Level/LevelParams.h"

#include "engine/platform/Json.h"

#include <string_view>
#include <vector>

namespace GameSystem::Level {

// One level of the configuration: its layout and its goals.
struct Level {
    // In placing order.
    std::vector<LayoutMergeObject> mergeObjects;
    std::vector<LayoutObstacle> obstacles;
    // A new level has no goals and no time limit.
    LevelParams levelParams;

    engine::Json toJson() const;
    // engine::JsonError naming `context` and the member for anything missing or malformed.
    static Level fromJson(const engine::Json& json, std::string_view context = "level");

    bool operator==(const Level&) const = default;
};

} // namespace GameSystem::Level

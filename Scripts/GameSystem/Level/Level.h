#pragma once

#include "Scripts/GameSystem/Level/LayoutMergeObject.h"
#include "Scripts/GameSystem/Level/LayoutObstacle.h"
#include "Scripts/GameSystem/Level/LevelParams.h"

#include "engine/platform/Json.h"

#include <cstddef>
#include <string_view>
#include <vector>

namespace GameSystem::Level {

// One level of the configuration: its layout and its goals.
struct Level {
    // More animals, or more obstacles, than a field can hold: the level field is covered by a few
    // hundred of its smallest animals packed as tightly as circles go. A longer list is a damaged
    // or runaway file, refused before any of its records is read, so that reading, checking and
    // placing a level stay within a bound however big the file.
    static constexpr std::size_t MAX_MERGE_OBJECTS = 500;
    static constexpr std::size_t MAX_OBSTACLES = 500;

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

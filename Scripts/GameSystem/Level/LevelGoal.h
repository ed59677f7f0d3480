#pragma once

#include "Scripts/GameSystem/MergeObjectLevel.h"

#include "engine/platform/Json.h"

#include <cstdint>
#include <string_view>

namespace GameSystem::Level {

// One goal of a level: breed `expectedCount` animals of one kind, counting from `actualCount`.
struct LevelGoal {
    MergeObjectLevel mergeObjectLevel = MergeObjectLevel::egg;
    std::int32_t expectedCount = 0;
    std::int32_t actualCount = 0;

    bool isGoalLevel(MergeObjectLevel level) const { return level == mergeObjectLevel; }

    engine::Json toJson() const;
    // engine::JsonError naming `context` for a missing member or one of the wrong type.
    static LevelGoal fromJson(const engine::Json& json, std::string_view context = "levelGoal");

    bool operator==(const LevelGoal&) const = default;
};

} // namespace GameSystem::Level

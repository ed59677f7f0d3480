#pragma once

#include "Scripts/GameSystem/Level/LevelGoal.h"
#include "Scripts/GameSystem/MergeObjectLevel.h"

#include "engine/platform/Json.h"

#include <cstdint>
#include <string_view>
#include <vector>

namespace GameSystem::Level {

// A level's goals and time limit.
struct LevelParams {
    // At most one goal per animal kind: the goal counters are keyed by kind.
    std::vector<LevelGoal> levelGoals;
    // Seconds; 0 or less means no time limit.
    std::int32_t levelMaxTime = 0;

    // A kind that one of the goals names (a goal kind).
    bool isOneOfGoalLevel(MergeObjectLevel objectLevel) const;
    // The highest goal kind, which bounds merging; egg for a level without goals.
    MergeObjectLevel getMaxMergeLevel() const;

    engine::Json toJson() const;
    // engine::JsonError naming `context` for a missing member, one of the wrong type, or a second
    // goal of a kind that already has one.
    static LevelParams fromJson(const engine::Json& json, std::string_view context = "levelParams");

    bool operator==(const LevelParams&) const = default;
};

} // namespace GameSystem::Level

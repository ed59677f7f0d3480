/*
 * Answers questions about a level's goals and converts them and the time limit to JSON and back.
 * Reading keeps the rule of one goal per animal kind by testing each new goal against those
 * already accepted.
 */
#include "Scripts/GameSystem/Level/LevelParams.h"

#include "Scripts/GameItems/MergeObjectLevelEnumerator.h"
#include "Scripts/GameSystem/Level/LevelJson.h"

#include <string>

namespace GameSystem::Level {

bool LevelParams::isOneOfGoalLevel(MergeObjectLevel objectLevel) const {
    for (const LevelGoal& goal : levelGoals) {
        if (goal.isGoalLevel(objectLevel)) {
            return true;
        }
    }
    return false;
}

// Compares kinds by their number in the enumeration, so its order matters: goals for chicken (2),
// pig (5) and goat (4) give pig. Starting from egg, the lowest kind, covers the empty list.
MergeObjectLevel LevelParams::getMaxMergeLevel() const {
    MergeObjectLevel top = MergeObjectLevel::egg;
    for (const LevelGoal& goal : levelGoals) {
        if (goal.mergeObjectLevel > top) {
            top = goal.mergeObjectLevel;
        }
    }
    return top;
}

engine::Json LevelParams::toJson() const {
    engine::Json goals = engine::Json::array();
    for (const LevelGoal& goal : levelGoals) {
        goals.push_back(goal.toJson());
    }
    engine::Json json = engine::Json::object();
    json["levelGoals"] = std::move(goals);
    json["levelMaxTime"] = levelMaxTime;
    return json;
}

LevelParams LevelParams::fromJson(const engine::Json& json, std::string_view context) {
    LevelParams params;
    const engine::Json& goals = json::arrayMember(json, "levelGoals", context);
    const std::string goalsContext = json::at(context, "levelGoals");
    for (std::size_t i = 0; i < goals.size(); ++i) {
        const std::string where = goalsContext + "[" + std::to_string(i) + "]";
        // Tested before it is added, or each goal would clash with itself. With the kinds egg,
        // goose, egg, the first two are accepted and the third throws, naming levelGoals[2].
        LevelGoal goal = LevelGoal::fromJson(goals[i], where);
        // Refused here rather than when the level is played: there the goal counters would be
        // made and the level could then never be won.
        if (params.isOneOfGoalLevel(goal.mergeObjectLevel)) {
            throw engine::JsonError(where + ": a second goal of kind " +
                                    GameItems::MergeObjectLevelEnumerator::getName(goal.mergeObjectLevel) +
                                    " (a level has at most one goal per animal kind)");
        }
        params.levelGoals.push_back(goal);
    }
    // Required even for a level without a time limit, which has to state 0 or less.
    params.levelMaxTime = json::member<std::int32_t>(json, "levelMaxTime", context);
    return params;
}

} // namespace GameSystem::Level

/*
 * Converts one goal, its animal kind and its two counts, to JSON and back; all three members are
 * required on reading.
 */
#include "Scripts/GameSystem/Level/LevelGoal.h"

#include "Scripts/GameSystem/Level/LevelJson.h"

namespace GameSystem::Level {

engine::Json LevelGoal::toJson() const {
    engine::Json json = engine::Json::object();
    // Written as the kind's number, goose as 3 for instance, so renumbering the enumeration would
    // change what existing level files mean.
    json["mergeObjectLevel"] = static_cast<int>(mergeObjectLevel);
    json["expectedCount"] = expectedCount;
    json["actualCount"] = actualCount;
    return json;
}

LevelGoal LevelGoal::fromJson(const engine::Json& json, std::string_view context) {
    LevelGoal goal;
    goal.mergeObjectLevel = json::member<MergeObjectLevel>(json, "mergeObjectLevel", context);
    goal.expectedCount = json::member<std::int32_t>(json, "expectedCount", context);
    goal.actualCount = json::member<std::int32_t>(json, "actualCount", context);
    return goal;
}

} // namespace GameSystem::Level

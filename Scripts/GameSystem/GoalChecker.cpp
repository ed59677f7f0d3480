/*
 * Keeps a running count per goal kind, seeded from the level's parameters; merges move the counts
 * up and down, and the goal test only reads them.
 */
#include "Scripts/GameSystem/GoalChecker.h"

#include "Scripts/GameSystem/Events/LevelEventBus.h"

#include <algorithm>
#include <cstdint>
#include <limits>

namespace GameSystem {

GoalChecker::GoalChecker(const Level::LevelParams& params) {
    for (const Level::LevelGoal& goal : params.levelGoals) {
        counters.add(goal.mergeObjectLevel, Counter{goal.expectedCount, goal.actualCount});
    }
}

void GoalChecker::increaseCounter(MergeObjectLevel level, int value) {
    Counter* counter = counters.tryGet(level);
    if (!counter) {
        return;
    }
    // Summed wide so that a huge starting count cannot wrap round to a small one.
    const std::int64_t sum = static_cast<std::int64_t>(counter->actualCount) + value;
    // Taking 2 from a count of 1 gives -1, stored as 0: the shortfall is forgotten, and the next
    // +1 gives 1.
    counter->actualCount =
        static_cast<std::int32_t>(std::clamp<std::int64_t>(sum, 0, std::numeric_limits<std::int32_t>::max()));
    Events::LevelEventBus::getInstance().triggerCounterUpdate(level, *counter);
}

bool GoalChecker::isGoalsTargetReached() const {
    // all_of is true for an empty range, so without this a level with no goals would count as
    // complete.
    if (counters.empty()) {
        return false;
    }
    return std::all_of(counters.begin(), counters.end(), [](const auto& entry) {
        return entry.second.actualCount >= entry.second.expectedCount;
    });
}

} // namespace GameSystem

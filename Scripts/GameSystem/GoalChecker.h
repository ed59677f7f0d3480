#pragma once

#include "Scripts/GameSystem/Counter.h"
#include "Scripts/GameSystem/Level/LevelParams.h"
#include "Scripts/GameSystem/MergeObjectLevel.h"
#include "Scripts/Utils/SerializableDictionary.h"

namespace GameSystem {

// One counter per goal of a level, keyed by the goal's kind.
class GoalChecker {
public:
    // Counters in goal order, counting from each goal's actualCount. std::invalid_argument when
    // two goals name one kind.
    explicit GoalChecker(const Level::LevelParams& params);

    // Adds `value` to the kind's counter (never below 0) and announces the counter; a kind
    // without a goal is ignored.
    void increaseCounter(MergeObjectLevel level, int value);
    // At least one counter, and every counter at its target.
    bool isGoalsTargetReached() const;

    // The kind's counter, or null when it has no goal.
    const Counter* counter(MergeObjectLevel level) const { return counters.tryGet(level); }

private:
    Utils::SerializableDictionary<MergeObjectLevel, Counter> counters;
};

} // namespace GameSystem

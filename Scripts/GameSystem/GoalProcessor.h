#pragma once

#include "Scripts/GameSystem/GoalChecker.h"
#include "Scripts/GameSystem/MergeObjectLevel.h"

#include "engine/core/Component.h"
#include "engine/core/ObjectTemplate.h"

#include <memory>

namespace GameSystem {

// Counts the level's goals from the merges and raises goals-complete once every goal is met.
// Makes one heads-up goal counter per goal when it is created. Once the time is up the level is
// lost: an animal still rolling then may still be counted, but it completes nothing.
class GoalProcessor : public engine::Component {
public:
    // Comes with the scene's setup.
    std::shared_ptr<engine::ObjectTemplate> goalCounterPrefab;

    // Null when the level's goals could not be counted (two goals of one kind).
    const GoalChecker* getGoalChecker() const { return goalChecker.get(); }

protected:
    void awake() override;

private:
    void registerMerge(MergeObjectLevel previous, MergeObjectLevel next);
    void processTimeUp();
    void processTimeAdded(float seconds);

    std::unique_ptr<GoalChecker> goalChecker;
    bool timeIsUp_ = false;
};

} // namespace GameSystem

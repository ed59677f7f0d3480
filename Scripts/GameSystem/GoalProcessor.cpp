/*
 * Sets up the goal tally when the component wakes, then works purely from level events. Each merge
 * adjusts the counters and is also the moment the goals are tested, so goals-complete is raised
 * from the merge handler. The time-up and time-added events flip a flag which that test reads.
 */
#include "Scripts/GameSystem/GoalProcessor.h"

#include "Scripts/GameSystem/Events/LevelEventBus.h"
#include "Scripts/GameSystem/Level/LevelManager.h"
#include "Scripts/Ui/Widgets/GoalCounter.h"

#include "engine/core/World.h"

namespace GameSystem {

using Events::LevelEventBus;

void GoalProcessor::awake() {
    const Level::LevelParams params = Level::LevelManager::requireInstance().getCurrentLevel().levelParams;
    if (goalCounterPrefab) {
        for (const Level::LevelGoal& goal : params.levelGoals) {
            engine::SceneObject& counterObject = engine::instantiate(*goalCounterPrefab, &sceneObject());
            if (auto* counter = counterObject.getComponent<Ui::Widgets::GoalCounter>()) {
                counter->initialize(goal.mergeObjectLevel, goal.expectedCount, goal.actualCount);
            }
        }
    }
    // Built before the listeners are added: if two goals share a kind this throws, no merge
    // handler is registered, and registerMerge never meets a null checker.
    goalChecker = std::make_unique<GoalChecker>(params);
    listen(LevelEventBus::getInstance().onObjectMerged, &GoalProcessor::registerMerge);
    listen(LevelEventBus::getInstance().onTimeUp, &GoalProcessor::processTimeUp);
    listen(LevelEventBus::getInstance().onTimeAdded, &GoalProcessor::processTimeAdded);
}

void GoalProcessor::processTimeUp() {
    timeIsUp_ = true;
}

void GoalProcessor::processTimeAdded(float) {
    // Counts gathered while the time was up are kept and count towards the next test.
    timeIsUp_ = false;
}

void GoalProcessor::registerMerge(MergeObjectLevel previous, MergeObjectLevel next) {
    // Both counters change before the test. With goals of 2 cows and 3 pigs, standing at 3 and 2,
    // merging two cows gives 3 pigs but leaves 1 cow, so the level goes on.
    goalChecker->increaseCounter(next, 1);
    goalChecker->increaseCounter(previous, -2);
    // A merge that yields an egg (the highest goal kind wrapping round) never completes a level.
    if (next != MergeObjectLevel::egg && !timeIsUp_ && goalChecker->isGoalsTargetReached()) {
        LevelEventBus::getInstance().triggerLevelGoalsComplete();
    }
}

} // namespace GameSystem

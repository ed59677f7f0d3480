#pragma once

#include "Scripts/GameSystem/Counter.h"
#include "Scripts/GameSystem/Events/BusEvent.h"
#include "Scripts/GameSystem/MergeObjectLevel.h"
#include "Scripts/GameSystem/SingletonBase.h"

namespace GameSystem::Events {

// The events of a level. Each trigger writes its log line (where it has one) before any
// subscriber runs; an error of a subscriber stops the raise and reaches the trigger's caller.
class LevelEventBus : public SingletonBase<LevelEventBus> {
public:
    // Raised by MergeObject; heard by LauncherController, GoalProcessor, GameProcessor
    BusEvent<LevelEventBus, MergeObjectLevel, MergeObjectLevel> onObjectMerged;
    // Raised by FoulObstacle; heard by GameProcessor (clean-up check), FirebaseEventsPusher
    BusEvent<LevelEventBus> onFoul;
    // Raised by GameProcessor; heard by WindowManager (clean-up window)
    BusEvent<LevelEventBus> onNeedsCleanup;
    // Raised by GameProcessor; heard by WindowManager (top-level-merge dialog)
    BusEvent<LevelEventBus> onTopLevelMerge;
    // Raised by EggCounter; heard by WindowManager (out-of-eggs dialog), FirebaseEventsPusher
    BusEvent<LevelEventBus> onOutOfEggs;
    // Raised by GoalProcessor; heard by MergeObject, GameProcessor, FirebaseEventsPusher
    BusEvent<LevelEventBus> onLevelGoalsComplete;
    // Raised by GameProcessor, 1.5 s after the goals; heard by WindowManager (win window)
    BusEvent<LevelEventBus> onLevelWin;
    // Raised by GoalChecker, for the goal processor; heard by GoalCounter
    BusEvent<LevelEventBus, MergeObjectLevel, Counter> onCounterUpdate;
    // Raised by LevelTimer; heard by GameProcessor, LevelTimer, WindowManager, FirebaseEventsPusher
    BusEvent<LevelEventBus> onTimeUp;
    // Raised by OutOfTimeDialog after a rewarded ad, with the seconds given: the lost level goes
    // on. Heard by LevelTimer, GameProcessor, GoalProcessor, FirebaseEventsPusher
    BusEvent<LevelEventBus, float> onTimeAdded;
    // Raised by LevelManager, once the layout is placed; heard by FirebaseEventsPusher
    BusEvent<LevelEventBus> onLevelStarted;
    // Its callers pass the egg count after the eggs were added.
    // Raised by EggShopWindow; heard by nobody yet
    BusEvent<LevelEventBus, int> onEggsAcquired;

    void triggerObjectMerged(MergeObjectLevel prev, MergeObjectLevel next);
    void triggerFoul();
    void triggerNeedsCleanup();
    void triggerTopLevelMerge();
    void triggerOutOfEggs();
    void triggerLevelGoalsComplete();
    void triggerLevelWin();
    void triggerCounterUpdate(MergeObjectLevel level, Counter counter);
    void triggerTimeUp();
    void triggerTimeAdded(float seconds);
    void triggerLevelStarted();
    void triggerEggsAcquired(int qty);

protected:
    LevelEventBus() = default;
};

} // namespace GameSystem::Events

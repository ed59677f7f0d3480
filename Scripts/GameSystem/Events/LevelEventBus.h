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
    BusEvent<LevelEventBus, MergeObjectLevel, MergeObjectLevel> onObjectMerged;
    BusEvent<LevelEventBus> onFoul;
    BusEvent<LevelEventBus> onNeedsCleanup;
    BusEvent<LevelEventBus> onTopLevelMerge;
    BusEvent<LevelEventBus> onOutOfEggs;
    BusEvent<LevelEventBus> onLevelGoalsComplete;
    BusEvent<LevelEventBus> onLevelWin;
    BusEvent<LevelEventBus, MergeObjectLevel, Counter> onCounterUpdate;
    BusEvent<LevelEventBus> onTimeUp;
    BusEvent<LevelEventBus> onLevelStarted;
    // Its callers pass the egg count after the eggs were added.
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
    void triggerLevelStarted();
    void triggerEggsAcquired(int qty);

protected:
    LevelEventBus() = default;
};

} // namespace GameSystem::Events

/*
 * Passes each trigger's arguments unchanged to the matching BusEvent, whose private raise admits
 * this class as a friend. No state is kept here, so a repeated call raises again and guarding
 * against repeats falls to callers and subscribers. A handler may trigger another event, which
 * then runs inside the first raise.
 */
#include "Scripts/GameSystem/Events/LevelEventBus.h"

#include "engine/core/Log.h"

namespace GameSystem::Events {

void LevelEventBus::triggerObjectMerged(MergeObjectLevel prev, MergeObjectLevel next) {
    engine::log::info("[Event triggered]: Object merged!");
    onObjectMerged.raise(prev, next);
}

void LevelEventBus::triggerFoul() {
    engine::log::info("[Event triggered]: Foul!");
    onFoul.raise();
}

void LevelEventBus::triggerNeedsCleanup() {
    engine::log::info("[Event triggered]: Needs cleanup!");
    onNeedsCleanup.raise();
}

// GameProcessor calls this from its onObjectMerged handler, so the merge's log line is already
// written.
void LevelEventBus::triggerTopLevelMerge() {
    onTopLevelMerge.raise();
}

// GameProcessor sets outOfEggsRaised_ before calling, so one wait for eggs raises this once.
void LevelEventBus::triggerOutOfEggs() {
    engine::log::info("[Event triggered]: Out of eggs!");
    onOutOfEggs.raise();
}

void LevelEventBus::triggerLevelGoalsComplete() {
    engine::log::info("[Event triggered]: Level goals complete!");
    onLevelGoalsComplete.raise();
}

void LevelEventBus::triggerLevelWin() {
    engine::log::info("[Event triggered]: Level win!");
    onLevelWin.raise();
}

void LevelEventBus::triggerCounterUpdate(MergeObjectLevel level, Counter counter) {
    engine::log::info("[Event triggered]: Updated merge counter!");
    onCounterUpdate.raise(level, counter);
}

void LevelEventBus::triggerTimeUp() {
    engine::log::info("[Event triggered]: Time is up!");
    onTimeUp.raise();
}

// GameProcessor resumes only a lost level that was not won, and ignores the amount.
void LevelEventBus::triggerTimeAdded(float seconds) {
    engine::log::info("[Event triggered]: Time added!");
    onTimeAdded.raise(seconds);
}

void LevelEventBus::triggerLevelStarted() {
    engine::log::info("[Event triggered]: Level is loaded!");
    onLevelStarted.raise();
}

void LevelEventBus::triggerEggsAcquired(int qty) {
    engine::log::info("[Event triggered]: Eggs acquired!");
    onEggsAcquired.raise(qty);
}

} // namespace GameSystem::Events

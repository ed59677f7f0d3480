/*
 * Logs and raises the farm events that carry no argument; the log line comes first, so it precedes
 * anything the subscribers write.
 */
#include "Scripts/GameSystem/Events/FarmEventBus.h"

namespace GameSystem::Events {

void FarmEventBus::triggerFarmLoaded() {
    engine::log::info("[Event triggered]: Farm loaded");
    onFarmLoaded.raise();
}

void FarmEventBus::triggerRewardsProcessed() {
    engine::log::info("[Event triggered]: Rewards processed");
    onRewardsProcessed.raise();
}

void FarmEventBus::triggerFirstRun() {
    engine::log::info("[Event triggered] First run! No game state yet.");
    onFirstRun.raise();
}

} // namespace GameSystem::Events

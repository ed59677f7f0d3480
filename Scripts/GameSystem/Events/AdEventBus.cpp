/*
 * Forwards each trigger straight to its event, whose raise is private to the bus.
 */
#include "Scripts/GameSystem/Events/AdEventBus.h"

namespace GameSystem::Events {

void AdEventBus::triggerAdWatched() {
    onAdWatched.raise();
}

void AdEventBus::triggerAdWatchMilestoneCompleted(int adsCount) {
    onAdsWatchMilestoneCompleted.raise(adsCount);
}

} // namespace GameSystem::Events

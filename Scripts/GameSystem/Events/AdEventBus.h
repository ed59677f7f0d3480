#pragma once

#include "Scripts/GameSystem/Events/BusEvent.h"
#include "Scripts/GameSystem/SingletonBase.h"

namespace GameSystem::Events {

// The events of rewarded ads. Neither writes a log line.
class AdEventBus : public SingletonBase<AdEventBus> {
public:
    // Raised by AdPlayer, after every earned reward; heard by FirebaseEventsPusher
    BusEvent<AdEventBus> onAdWatched;
    // Raised by AdPlayer, at every tenth watched ad; heard by FirebaseEventsPusher
    BusEvent<AdEventBus, int> onAdsWatchMilestoneCompleted;

    void triggerAdWatched();
    void triggerAdWatchMilestoneCompleted(int adsCount);

protected:
    AdEventBus() = default;
};

} // namespace GameSystem::Events

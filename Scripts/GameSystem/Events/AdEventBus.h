#pragma once

#include "Scripts/GameSystem/Events/BusEvent.h"
#include "Scripts/GameSystem/SingletonBase.h"

namespace GameSystem::Events {

// The events of rewarded ads. Neither writes a log line.
class AdEventBus : public SingletonBase<AdEventBus> {
public:
    BusEvent<AdEventBus> onAdWatched;
    BusEvent<AdEventBus, int> onAdsWatchMilestoneCompleted;

    void triggerAdWatched();
    void triggerAdWatchMilestoneCompleted(int adsCount);

protected:
    AdEventBus() = default;
};

} // namespace GameSystem::Events

#pragma once

#include <functional>

namespace Ads {

// What the game asks of a rewarded-ad player.
class AdPlayerInterface {
public:
    virtual ~AdPlayerInterface() = default;

    virtual void initialize() = 0;
    // Whether to offer an ad at all.
    virtual bool isInitialized() const = 0;
    // An ad is loaded and can be shown now: what an ad button shows.
    virtual bool isAdReady() const = 0;
    // Shows the loaded ad, if there is one; onAdShowComplete runs once the reward is earned. When
    // no ad can be shown nothing happens and neither action runs.
    virtual void showRewardedAd(std::function<void()> onAdShowComplete,
                                std::function<void()> onAdShowInterrupted = {}) = 0;
};

} // namespace Ads

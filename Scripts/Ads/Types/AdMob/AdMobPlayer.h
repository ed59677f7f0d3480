#pragma once

#include "Scripts/Ads/AdPlayer.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace engine {
class RewardedAd;
struct AdReward;
} // namespace engine

namespace Ads::Types::AdMob {

// The rewarded-ad player on the platform's ad SDK. One ad is kept loaded, as an SDK integration
// does: the first when initialisation completes, the next after every show (rewarded or closed
// early), and after a failed load another try, each failure waiting twice as long as the one
// before (FIRST_RETRY_SECONDS, then 4, 8 ... up to MAX_RETRY_SECONDS of real time).
class AdMobPlayer : public AdPlayer {
public:
    // The ad unit that the ad network issued for the app, a build setting.
    static constexpr std::string_view AD_UNIT_ID = BARNFLING_AD_UNIT_ID;
    static constexpr double FIRST_RETRY_SECONDS = 2.0;
    static constexpr double MAX_RETRY_SECONDS = 60.0;

    explicit AdMobPlayer(std::string adUnitId = std::string(AD_UNIT_ID));
    ~AdMobPlayer() override;

    void initialize() override;
    bool isInitialized() const override { return _isInitialized; }
    bool isAdReady() const override;
    void showRewardedAd(std::function<void()> onAdShowComplete,
                        std::function<void()> onAdShowInterrupted = {}) override;

    // The ad ready to show, or nullptr (for the game's tests).
    const engine::RewardedAd* rewardedAd() const { return _rewardedAd.get(); }
    const std::string& adUnitId() const { return _adUnitId; }

private:
    void onInitializationComplete();
    void loadRewardedAd();
    void onLoadFailed();
    // The ad just shown went off screen: the next one is loaded unless the reward did so.
    void onAdDismissed(const engine::RewardedAd* shown);
    void onRewardEarned(const engine::AdReward& reward, const std::function<void()>& onAdShowComplete);

    bool _isInitialized = false;
    std::shared_ptr<engine::RewardedAd> _rewardedAd;
    const std::string _adUnitId;
    // Only the answer to the latest load is kept: an older one that arrives late is dropped.
    int loadRequest_ = 0;
    // Failed loads in a row.
    int failedLoads_ = 0;
    // The SDK answers in later frames; an answer for a player that is gone must find nothing.
    std::shared_ptr<AdMobPlayer*> self_;
};

} // namespace Ads::Types::AdMob

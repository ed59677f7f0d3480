/*
 * Keeps one rewarded ad loaded through the engine's ad network and turns a watched ad into a
 * reward. Control moves through the SDK's callbacks: initialize() leads to loadRewardedAd(), whose
 * answer either fills _rewardedAd or goes to onLoadFailed() for a delayed retry. Showing the ad
 * leads to onRewardEarned() or onAdDismissed(), and whichever comes first starts the next load.
 * The callbacks hold only a weak_ptr to self_, so they do nothing to a player that is gone, and
 * loadRequest_ numbers the loads so that answers and retries of an older one are ignored.
 */
#include "Scripts/Ads/Types/AdMob/AdMobPlayer.h"

#include "Scripts/GameSystem/Events/AdEventBus.h"
#include "Scripts/GameSystem/GameDataManager.h"

#include "engine/core/Log.h"
#include "engine/services/MainThreadTasks.h"
#include "engine/services/RewardedAdNetwork.h"

#include <algorithm>

#include <cstdint>
#include <limits>
#include <optional>
#include <sstream>
#include <utility>

namespace Ads::Types::AdMob {
namespace {

engine::RewardedAdNetwork& sdk() {
    return engine::RewardedAdNetwork::instance();
}

std::string amountText(double amount) {
    std::ostringstream out;
    out << amount;
    return out.str();
}

} // namespace

// self_ is the one lasting owner of the pointer that callbacks get as a weak_ptr, so lock() fails
// once the player's members are destroyed.
AdMobPlayer::AdMobPlayer(std::string adUnitId)
    : _adUnitId(std::move(adUnitId)), self_(std::make_shared<AdMobPlayer*>(this)) {}

AdMobPlayer::~AdMobPlayer() = default;

void AdMobPlayer::initialize() {
    if (_isInitialized) {
        return;
    }
    // Every call before the SDK has answered asks again; the answers come on the main thread.
    std::weak_ptr<AdMobPlayer*> player = self_;
    sdk().initialize([player](const engine::AdInitializationStatus&) {
        if (auto p = player.lock()) {
            (*p)->onInitializationComplete();
        }
    });
}

void AdMobPlayer::onInitializationComplete() {
    // With several initialisations asked, only the first answer loads: a second load would throw
    // away the ad the first one is fetching.
    if (_isInitialized) {
        return;
    }
    _isInitialized = true;
    loadRewardedAd();
}

bool AdMobPlayer::isAdReady() const {
    // Also false while a load is under way, since loadRewardedAd() empties _rewardedAd before it
    // asks for the next ad.
    return _isInitialized && _rewardedAd && sdk().canShowAd(*_rewardedAd);
}

void AdMobPlayer::onLoadFailed() {
    // 2, 4, 8 ... seconds: a network that has no ad now may have one soon, and a phone that is
    // offline is not asked every frame.
    double delay = FIRST_RETRY_SECONDS;
    // With failedLoads_ at 0 the delay stays 2; at 5 it doubles to 64 and is cut to 60 below. The
    // test against the maximum ends the loop early, however long the run of failures.
    for (int i = 0; i < failedLoads_ && delay < MAX_RETRY_SECONDS; ++i) {
        delay *= 2.0;
    }
    delay = std::min(delay, MAX_RETRY_SECONDS);
    ++failedLoads_;
    // Only the latest load is answered, so one retry at most waits at a time; a load asked in
    // the meantime (after a show) makes it moot.
    std::weak_ptr<AdMobPlayer*> player = self_;
    const int failedRequest = loadRequest_;
    engine::MainThreadTasks::instance().post(delay, [player, failedRequest] {
        if (auto p = player.lock(); p && (*p)->loadRequest_ == failedRequest && !(*p)->_rewardedAd) {
            (*p)->loadRewardedAd();
        }
    });
}

void AdMobPlayer::onAdDismissed(const engine::RewardedAd* shown) {
    // After a reward _rewardedAd is already empty or holds the next ad, so the test fails and that
    // ad is kept. After an early close it still holds the shown one, and the load starts here.
    if (_rewardedAd && _rewardedAd.get() == shown) {
        loadRewardedAd();
    }
}

void AdMobPlayer::loadRewardedAd() {
    if (_rewardedAd) {
        sdk().destroy(*_rewardedAd);
        _rewardedAd.reset();
    }
    engine::log::info("Loading the rewarded ad.");
    const engine::AdRequest request = sdk().createRequest();
    const int requestNumber = ++loadRequest_;
    std::weak_ptr<AdMobPlayer*> player = self_;
    sdk().load(_adUnitId, request,
               [player, requestNumber](std::shared_ptr<engine::RewardedAd> ad,
                                       std::optional<engine::AdLoadError> error) {
                   auto p = player.lock();
                   // Say load 3 was asked and load 4 followed: when 3 answers, loadRequest_ is 4,
                   // so its ad is destroyed here, and a failure of it neither counts nor starts a
                   // retry.
                   if (!p || (*p)->loadRequest_ != requestNumber) {
                       if (ad) {
                           sdk().destroy(*ad);
                       }
                       return;
                   }
                   AdMobPlayer& owner = **p;
                   if (!ad || error) {
                       engine::log::error(
                           "Rewarded ad failed to load an ad with error : " +
                           (error ? engine::RewardedAdNetwork::describe(*error) : std::string()));
                       if (ad) {
                           sdk().destroy(*ad);
                       }
                       owner.onLoadFailed();
                       return;
                   }
                   engine::log::info("Rewarded ad loaded with response : " +
                                     engine::RewardedAdNetwork::describe(ad->responseInfo()));
                   owner.failedLoads_ = 0;
                   owner._rewardedAd = std::move(ad);
               });
}

void AdMobPlayer::showRewardedAd(std::function<void()> onAdShowComplete, std::function<void()>) {
    if (!_isInitialized) {
        return;
    }
    if (!_rewardedAd || !sdk().canShowAd(*_rewardedAd)) {
        return;
    }
    std::weak_ptr<AdMobPlayer*> player = self_;
    const engine::RewardedAd* shown = _rewardedAd.get();
    sdk().show(
        _rewardedAd,
        [player, onAdShowComplete = std::move(onAdShowComplete)](const engine::AdReward& reward) {
            if (auto p = player.lock()) {
                (*p)->onRewardEarned(reward, onAdShowComplete);
            }
        },
        [player, shown] {
            if (auto p = player.lock()) {
                (*p)->onAdDismissed(shown);
            }
        });
}

void AdMobPlayer::onRewardEarned(const engine::AdReward& reward,
                                 const std::function<void()>& onAdShowComplete) {
    engine::log::info("Rewarded ad rewarded the user. Type: " + reward.type +
                      ", amount: " + amountText(reward.amount) + ".");
    // The game's action runs first, so what it changes in the game data is already there when
    // saveState() is called.
    if (onAdShowComplete) {
        onAdShowComplete();
    }
    loadRewardedAd();
    GameSystem::GameDataManager& data = GameSystem::GameDataManager::getInstance();
    // Stops at 2147483647, where one more would overflow. Its last digit is 7, so a full counter
    // does not announce a milestone again.
    if (data.stats.adsWatched < std::numeric_limits<std::int32_t>::max()) {
        data.stats.adsWatched += 1;
    }
    data.saveState();
    auto& bus = GameSystem::Events::AdEventBus::getInstance();
    bus.triggerAdWatched();
    const int watched = data.stats.adsWatched;
    // 10, 20 and 30 are milestones, 25 is not; zero is excluded because 0 % 10 is 0 as well.
    if (watched > 0 && watched % 10 == 0) {
        bus.triggerAdWatchMilestoneCompleted(watched);
    }
}

} // namespace Ads::Types::AdMob

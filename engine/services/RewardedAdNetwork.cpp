/*
 * Imitates a rewarded-ad service locally, with outcomes chosen by the configured mode. The
 * expected order is initialize(), load(), then show(). The first two answer through
 * MainThreadTasks, never inside the call, while show() opens a card that later reports to
 * cardFinished(). One ad can be on screen at a time, and reset() cuts off answers still under way
 * by replacing generation_.
 */
#include "engine/services/RewardedAdNetwork.h"

#include "engine/core/Log.h"
#include "engine/services/AdCard.h"
#include "engine/services/MainThreadTasks.h"

#include <utility>

namespace engine {
namespace {

// The error codes of the common rewarded-ad SDKs, so that logs read as they would on a phone.
constexpr int ERROR_INTERNAL = 0;
constexpr int ERROR_NETWORK = 2;
constexpr int ERROR_NO_FILL = 3;

} // namespace

// Compares with toString(), so the spelling is kept in one place. The match is exact: "Ready"
// gives nullopt. A new mode has to be added to this list as well as to the switch.
std::optional<AdNetworkMode> parseAdNetworkMode(std::string_view text) {
    for (AdNetworkMode mode :
         {AdNetworkMode::Ready, AdNetworkMode::NoFill, AdNetworkMode::LoadError, AdNetworkMode::Offline}) {
        if (text == toString(mode)) {
            return mode;
        }
    }
    return std::nullopt;
}

std::string_view toString(AdNetworkMode mode) {
    switch (mode) {
    case AdNetworkMode::Ready:
        return "ready";
    case AdNetworkMode::NoFill:
        return "no-fill";
    case AdNetworkMode::LoadError:
        return "load-error";
    case AdNetworkMode::Offline:
        return "offline";
    }
    return "ready";
}

RewardedAdNetwork& RewardedAdNetwork::instance() {
    // Never destroyed: a card taken down at exit still reports to it.
    static RewardedAdNetwork* const network = new RewardedAdNetwork();
    return *network;
}

void RewardedAdNetwork::initialize(InitializationCallback onComplete) {
    // A repeated call waits for no delay, yet its answer still comes through the queue.
    const double delay = initialized_ ? 0.0 : config_.answerDelay;
    std::weak_ptr<int> generation = generation_;
    MainThreadTasks::instance().post(delay, [this, generation, onComplete = std::move(onComplete)] {
        if (generation.expired()) {
            return;
        }
        // Set when the task runs, not when initialize() is called, so a load() made right after it
        // still fails.
        initialized_ = true;
        if (onComplete) {
            onComplete(AdInitializationStatus{true});
        }
    });
}

// The outcome is settled now and only its delivery is delayed, so a later change of mode does not
// affect it. The callback gets either an ad or an error, never both.
void RewardedAdNetwork::load(std::string adUnitId, const AdRequest&, LoadCallback onLoaded) {
    std::optional<AdLoadError> error;
    if (!initialized_) {
        log::error("Local ad network: load asked before initialisation completed");
        error = AdLoadError{ERROR_INTERNAL, "The ad network is not initialised."};
    } else {
        switch (config_.mode) {
        case AdNetworkMode::Ready:
            break;
        case AdNetworkMode::NoFill:
            error = AdLoadError{ERROR_NO_FILL, "No fill."};
            break;
        case AdNetworkMode::LoadError:
            error = AdLoadError{ERROR_INTERNAL, "Internal error."};
            break;
        case AdNetworkMode::Offline:
            error = AdLoadError{ERROR_NETWORK, "Network error."};
            break;
        }
    }
    std::shared_ptr<RewardedAd> ad;
    if (!error) {
        ad = std::shared_ptr<RewardedAd>(new RewardedAd());
        ad->adUnitId_ = std::move(adUnitId);
        // Numbers are used up by successful loads only, and reset() does not restart them.
        ad->responseInfo_ = AdResponseInfo{"local-" + std::to_string(nextResponse_++), "LocalAdNetwork"};
    }
    std::weak_ptr<int> generation = generation_;
    MainThreadTasks::instance().post(config_.answerDelay,
                                     [generation, ad, error, onLoaded = std::move(onLoaded)] {
                                         if (!generation.expired() && onLoaded) {
                                             onLoaded(ad, error);
                                         }
                                     });
}

bool RewardedAdNetwork::canShowAd(const RewardedAd& ad) const {
    return !ad.destroyed_ && !ad.shown_ && !showing_;
}

// A refused show() calls neither callback. An accepted one uses the ad up, even if the card is
// closed early.
void RewardedAdNetwork::show(const std::shared_ptr<RewardedAd>& ad, RewardCallback onReward,
                             DismissCallback onDismissed) {
    if (!ad || !canShowAd(*ad)) {
        log::error("Local ad network: the ad cannot be shown now");
        return;
    }
    ad->shown_ = true;
    // Shared ownership keeps the ad alive while its card is open, even if the caller lets go of
    // it.
    showing_ = ad;
    onReward_ = std::move(onReward);
    onDismissed_ = std::move(onDismissed);
    card_ = Ref<AdCard>(&AdCard::open(config_.adSeconds));
}

void RewardedAdNetwork::cardFinished(AdCard& card, bool rewarded) {
    // Ignores a card that is not the current one, such as one that reset() has already let go.
    if (card_.get() != &card) {
        return;
    }
    card_ = nullptr;
    showing_.reset();
    // The callbacks are moved out and the state cleared before either runs, so a callback may show
    // another ad without its new callbacks being overwritten. The reward comes before the
    // dismissal, which is reported with or without a reward.
    RewardCallback onReward = std::move(onReward_);
    onReward_ = nullptr;
    DismissCallback onDismissed = std::move(onDismissed_);
    onDismissed_ = nullptr;
    if (rewarded && onReward) {
        onReward(AdReward{config_.rewardType, config_.rewardAmount});
    }
    if (onDismissed) {
        onDismissed();
    }
}

// Only bars the ad from being shown later; a card already open for it carries on.
void RewardedAdNetwork::destroy(RewardedAd& ad) {
    ad.destroyed_ = true;
}

std::string RewardedAdNetwork::describe(const AdLoadError& error) {
    return "Code: " + std::to_string(error.code) + ", Message: " + error.message;
}

std::string RewardedAdNetwork::describe(const AdResponseInfo& info) {
    return "Response ID: " + info.responseId + ", Adapter: " + info.adapter;
}

void RewardedAdNetwork::reset() {
    if (AdCard* card = card_.get()) {
        // Cleared before the card is destroyed, so the report from its onDestroy() no longer
        // matches and no callback runs.
        card_ = nullptr;
        engine::destroy(card->sceneObject());
    }
    showing_.reset();
    onReward_ = nullptr;
    onDismissed_ = nullptr;
    config_ = AdNetworkConfig{};
    initialized_ = false;
    // Dropping the old value expires the weak pointers held by queued answers, which then do
    // nothing.
    generation_ = std::make_shared<int>(0);
}

} // namespace engine

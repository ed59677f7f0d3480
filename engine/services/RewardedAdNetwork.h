#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/Ref.h"

namespace engine {

class AdCard;

// How the local ad network behaves, so that every path of a game's ad code can be played:
// Ready fills every request; NoFill and LoadError answer every load with an error; Offline stands
// for a device without internet (the settings also make the network unreachable to the game, and
// a load that is asked anyway fails with a network error).
enum class AdNetworkMode { Ready, NoFill, LoadError, Offline };

std::optional<AdNetworkMode> parseAdNetworkMode(std::string_view text); // "ready", "no-fill", ...
std::string_view toString(AdNetworkMode mode);

struct AdNetworkConfig {
    AdNetworkMode mode = AdNetworkMode::Ready;
    // How long an ad plays before its reward is earned (real seconds).
    float adSeconds = 5.f;
    // How long initialisation and a load take to answer (real seconds).
    float answerDelay = 0.5f;
    std::string rewardType = "Reward";
    double rewardAmount = 1.0;
};

struct AdInitializationStatus {
    bool ready = true;
};

// A default ad request; the local network targets nothing.
struct AdRequest {};

struct AdLoadError {
    int code = 0;
    std::string message;
};

struct AdResponseInfo {
    std::string responseId;
    std::string adapter;
};

struct AdReward {
    std::string type;
    double amount = 0.0;
};

// One loaded rewarded ad. It can be shown once; afterwards, and once destroyed, it cannot.
class RewardedAd {
public:
    const std::string& adUnitId() const { return adUnitId_; }
    const AdResponseInfo& responseInfo() const { return responseInfo_; }
    bool destroyed() const { return destroyed_; }
    bool shown() const { return shown_; }

private:
    friend class RewardedAdNetwork;
    std::string adUnitId_;
    AdResponseInfo responseInfo_;
    bool shown_ = false;
    bool destroyed_ = false;
};

// A local stand-in for a rewarded-video ad SDK with the operations a game's ad player uses.
// Every answer (initialisation, load, reward) reaches the caller on the main thread through the
// frame loop; initialisation and loads take answerDelay seconds of real time.
//
// Showing an ad opens a full-screen ad card (AdCard) above all other UI with a countdown of the
// ad's length: when it runs out the card closes and the reward callback is called; a card closed
// early (its AdCloseButton, or the scene it lives in going away) gives no reward.
class RewardedAdNetwork {
public:
    using InitializationCallback = std::function<void(const AdInitializationStatus&)>;
    // Either an ad or an error (a well-behaved network never gives neither, but callers cope).
    using LoadCallback = std::function<void(std::shared_ptr<RewardedAd>, std::optional<AdLoadError>)>;
    using RewardCallback = std::function<void(const AdReward&)>;
    // The ad's full-screen content went away (after the reward, if one was earned): the moment a
    // player loads the next ad.
    using DismissCallback = std::function<void()>;

    static RewardedAdNetwork& instance();

    const AdNetworkConfig& config() const { return config_; }
    // Takes effect for the operations asked from now on.
    void configure(AdNetworkConfig config) { config_ = std::move(config); }

    // Each call gets its own completion, answerDelay later (at once in the next frame after the
    // first initialisation has completed).
    void initialize(InitializationCallback onComplete);
    bool initialized() const { return initialized_; }
    AdRequest createRequest() const { return AdRequest{}; }
    // Logs an error and answers with an error when the network was never initialised.
    void load(std::string adUnitId, const AdRequest& request, LoadCallback onLoaded);
    // The ad is loaded, not shown or destroyed, and no other ad is on screen.
    bool canShowAd(const RewardedAd& ad) const;
    // Opens the ad card. An ad that cannot be shown is logged and nothing happens (no callback).
    void show(const std::shared_ptr<RewardedAd>& ad, RewardCallback onReward,
              DismissCallback onDismissed = {});
    void destroy(RewardedAd& ad);
    // Text forms for the log.
    static std::string describe(const AdLoadError& error);
    static std::string describe(const AdResponseInfo& info);

    // The card on screen, if any.
    AdCard* showingCard() const { return card_.get(); }

    // Back to a fresh, uninitialised network with the default configuration (tests).
    void reset();

private:
    RewardedAdNetwork() = default;
    friend class AdCard;
    void cardFinished(AdCard& card, bool rewarded);

    AdNetworkConfig config_;
    bool initialized_ = false;
    int nextResponse_ = 1;
    Ref<AdCard> card_;
    std::shared_ptr<RewardedAd> showing_;
    RewardCallback onReward_;
    DismissCallback onDismissed_;
    // Answers already posted belong to the network they were asked of: reset() makes a new one.
    std::shared_ptr<int> generation_ = std::make_shared<int>(0);
};

} // namespace engine

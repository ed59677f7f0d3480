#include "Scripts/Ads/AdPlayer.h"

namespace Ads {

namespace {

// Until an ad network is linked in, no ad can be shown: the player never initialises, and a show
// does nothing, as with an unreachable network.
class UnavailableAdPlayer : public AdPlayer {
public:
    void initialize() override {}
    bool isInitialized() const override { return false; }
    void showRewardedAd(std::function<void()>, std::function<void()>) override {}
};

} // namespace

std::unique_ptr<AdPlayer> AdPlayer::_current;

AdPlayer& AdPlayer::current() {
    if (!_current) {
        _current = std::make_unique<UnavailableAdPlayer>();
    }
    return *_current;
}

void AdPlayer::discardCurrent() {
    _current.reset();
}

} // namespace Ads

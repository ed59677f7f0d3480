/*
 * Creates the shared AdMob player lazily; references taken from current() dangle once
 * discardCurrent() has destroyed it.
 */
#include "Scripts/Ads/AdPlayer.h"

#include "Scripts/Ads/Types/AdMob/AdMobPlayer.h"

namespace Ads {

std::unique_ptr<AdPlayer> AdPlayer::_current;

AdPlayer& AdPlayer::current() {
    if (!_current) {
        _current = std::make_unique<Types::AdMob::AdMobPlayer>();
    }
    return *_current;
}

void AdPlayer::discardCurrent() {
    _current.reset();
}

} // namespace Ads

#pragma once

#include "Scripts/Ads/AdPlayerInterface.h"

#include <memory>

namespace Ads {

// The process-wide rewarded-ad player, reached through current().
class AdPlayer : public AdPlayerInterface {
public:
    // The first call makes the player (the AdMob one); every later call returns the same object.
    static AdPlayer& current();
    // Forgets the player, so that the next current() makes a new one, as a restart of the app
    // would. For tests.
    static void discardCurrent();

protected:
    AdPlayer() = default;

private:
    static std::unique_ptr<AdPlayer> _current;
};

} // namespace Ads

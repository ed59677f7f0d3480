#pragma once

#include <string_view>

namespace GameSystem::EggShop {

// The egg shop's free gift, the way on for a player who has no eggs, too few coins for a pack
// and no ad: GIFT_EGGS eggs, then a wait of WAIT_SECONDS of play (real time while the game runs)
// before it comes back. The wait left is kept in the settings store under WAIT_KEY, so that a new
// start of the app does not bring the gift back early, and the save file stays as it is.
class EggGift {
public:
    static constexpr int GIFT_EGGS = 5;
    static constexpr float WAIT_SECONDS = 180.f;
    static constexpr std::string_view WAIT_KEY = "eggGiftWaitSeconds";

    static bool isReady();
    // Seconds until the gift is back (0 when it is ready).
    static float secondsLeft();
    // The gift's eggs when it is ready (and the wait starts), else 0.
    static int take();

    // Reads the stored wait again, as a new start of the app would (tests).
    static void forget();
};

} // namespace GameSystem::EggShop

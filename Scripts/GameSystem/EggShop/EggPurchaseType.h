#pragma once

namespace GameSystem::EggShop {

// How a row of the egg shop is paid. No row is paid with real money yet; buying such a row does
// nothing. A gift row is free, and comes back after a wait (EggGift).
enum class EggPurchaseType : int {
    ads = 0,
    coins = 1,
    real = 2,
    gift = 3,
};

} // namespace GameSystem::EggShop

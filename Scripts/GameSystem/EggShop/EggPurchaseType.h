#pragma once

namespace GameSystem::EggShop {

// How a row of the egg shop is paid. No row is paid with real money yet; buying such a row does
// nothing.
enum class EggPurchaseType : int {
    ads = 0,
    coins = 1,
    real = 2,
};

} // namespace GameSystem::EggShop

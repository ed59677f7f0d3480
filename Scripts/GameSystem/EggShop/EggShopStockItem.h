#pragma once

#include "Scripts/GameSystem/EggShop/EggPurchaseType.h"

namespace GameSystem::EggShop {

// One row of the egg shop: a number of eggs (drawn from minCount to maxCount for an ad) and
// what it costs.
struct EggShopStockItem {
    int minCount = 0;
    int maxCount = 0;
    float price = 0.f; // coins; 0 for an ad row
    EggPurchaseType purchaseType = EggPurchaseType::coins;
};

} // namespace GameSystem::EggShop

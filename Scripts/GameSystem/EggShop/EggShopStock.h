#pragma once

#include "Scripts/GameSystem/EggShop/EggShopStockItem.h"

#include <vector>

namespace GameSystem::EggShop {

// What the egg shop offers, in the order of its rows: 12 to 24 eggs for an ad, 24 eggs for 20
// coins.
class EggShopStock {
public:
    EggShopStock();

    std::vector<EggShopStockItem> items;
};

} // namespace GameSystem::EggShop

#pragma once

#include "Scripts/GameSystem/EggShop/EggShopStockItem.h"

#include <vector>

namespace GameSystem::EggShop {

// What the egg shop offers, in the order of its rows: 12 to 24 eggs for an ad, 24 eggs for 20
// coins.
class EggShopStock {
public:
    EggShopStock();

    // What the shop offers this player: the rows above, except that a player with no eggs who
    // cannot pay a coin row gets the free gift in its place, so that the way on never hangs on an
    // ad alone.
    static EggShopStock forPlayer(int eggs, int coins);

    std::vector<EggShopStockItem> items;
};

} // namespace GameSystem::EggShop

/*
 * Builds the standard rows in the constructor, then lets forPlayer adjust a fresh copy of them for
 * one player.
 */
#include "Scripts/GameSystem/EggShop/EggShopStock.h"

#include "Scripts/GameSystem/EggShop/EggGift.h"

namespace GameSystem::EggShop {

EggShopStock::EggShopStock()
    : items{
          {12, 24, 0.f, EggPurchaseType::ads},
          {24, 24, 20.f, EggPurchaseType::coins},
      } {}

EggShopStock EggShopStock::forPlayer(int eggs, int coins) {
    EggShopStock stock;
    if (eggs > 0) {
        return stock;
    }
    for (EggShopStockItem& row : stock.items) {
        // With no eggs and 19 coins the 20-coin row becomes the gift; exactly 20 coins keep it.
        if (row.purchaseType == EggPurchaseType::coins && row.price > static_cast<float>(coins)) {
            row = EggShopStockItem{EggGift::GIFT_EGGS, EggGift::GIFT_EGGS, 0.f, EggPurchaseType::gift};
        }
    }
    return stock;
}

} // namespace GameSystem::EggShop

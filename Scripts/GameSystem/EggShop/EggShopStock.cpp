#include "Scripts/GameSystem/EggShop/EggShopStock.h"

namespace GameSystem::EggShop {

EggShopStock::EggShopStock()
    : items{
          {12, 24, 0.f, EggPurchaseType::ads},
          {24, 24, 20.f, EggPurchaseType::coins},
      } {}

} // namespace GameSystem::EggShop

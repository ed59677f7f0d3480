#pragma once

#include "engine/core/Component.h"

namespace Ui {

// A marker left on older shop item layouts; the shop's working item is
// Ui::Windows::EggShop::EggShopItem.
class EggShopItem : public engine::Component {};

} // namespace Ui

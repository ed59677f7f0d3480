#pragma once

#include "engine/core/Component.h"

namespace Ui {

// Declared with the shop; it has no fields and no behaviour, and nothing uses it. The shop's item
// is Ui::Windows::EggShop::EggShopItem.
class EggShopItem : public engine::Component {};

} // namespace Ui

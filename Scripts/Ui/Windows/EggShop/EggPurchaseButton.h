#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/ui/Graphic.h"

namespace Ui::Windows::EggShop {

// A purchase button of a shop item; its label shows the price.
class EggPurchaseButton : public engine::Component {
public:
    // Only a purchase with a price has one (none on the ad's button).
    engine::Ref<engine::Text> priceLabel;
};

} // namespace Ui::Windows::EggShop

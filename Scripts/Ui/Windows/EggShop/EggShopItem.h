#pragma once

#include "Scripts/GameSystem/EggShop/EggPurchaseType.h"
#include "Scripts/GameSystem/EggShop/EggShopStockItem.h"
#include "Scripts/Utils/SerializableDictionary.h"

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"

#include <string>

namespace Ui::Animators {
class PurchaseAnimator;
}

namespace Ui::Windows::EggShop {

// One row of the egg shop: how many eggs, the one purchase button of the row's kind, and the
// particles of a purchase. A gift row's button counts down the wait until the gift is back.
class EggShopItem : public engine::Component {
public:
    // The fields below come with the item's template.
    engine::Ref<Animators::PurchaseAnimator> purchaseAnimator;
    engine::Ref<engine::Text> qtyLabel;
    Utils::SerializableDictionary<GameSystem::EggShop::EggPurchaseType, engine::Ref<engine::SceneObject>>
        purchaseButtons;

    // Shows the row; its coin button can be pressed when the player has the coins now.
    void init(GameSystem::EggShop::EggShopStockItem stockItem,
              engine::Ref<engine::RectTransform> animationTarget);
    // Buys the row by its kind (bound to the purchase buttons).
    void processBuy();

    // The shortest decimal form of a price: 20 shows "20", 2.5 shows "2.5".
    static std::string formatPrice(float price);
    // What a gift button reads: GIFT_TEXT when the gift is ready, else "Back in" and the wait.
    static std::string giftButtonText(float secondsLeft);
    static constexpr const char* GIFT_TEXT = "Gift";

protected:
    void update() override;

private:
    void buyForCoins();
    void buyForAd();
    void takeGift();
    void refreshGiftButton();
    // The bought eggs are in the game state: show them, announce the new total and save.
    void finishPurchase(int amount);

    GameSystem::EggShop::EggShopStockItem stockItem;
    engine::Ref<engine::RectTransform> animationTarget;
    // The gift button's label as the template made it, and what it shows now.
    engine::Ref<engine::Text> giftLabel_;
    int giftFontSize_ = 0;
    std::string giftShown_;
};

} // namespace Ui::Windows::EggShop

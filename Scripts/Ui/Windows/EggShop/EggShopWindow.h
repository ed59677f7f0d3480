#pragma once

#include "Scripts/Aspects/Aspect.h"
#include "Scripts/Ui/Windows/Modal/AnimatedModalWindow.h"

#include "engine/core/ObjectTemplate.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"

#include <memory>

namespace Ui::Windows::EggShop {

// Eggs for coins or for a rewarded ad. The rows are made afresh at every opening, so what they
// offer (and whether the coin row can be paid) is that of the moment the shop opens. Every close
// is announced on the shop's bus.
class EggShopWindow : public Modal::AnimatedModalWindow {
public:
    // The fields below come with the scene's setup.
    engine::Ref<engine::Text> coinQtyLabel;
    // Carries a Ui::Windows::EggShop::EggShopItem.
    std::shared_ptr<engine::ObjectTemplate> itemPrefab;
    engine::Ref<engine::SceneObject> itemsContainer;
    // Where the purchase particles fly to.
    engine::Ref<engine::RectTransform> animationTarget;

    void show() override;
    void hide() override;
    // Escape closes the shop, as its close button does.
    EggShopWindow() { closesOnBackKey = true; }

protected:
    void awake() override;
    void requiredWires(engine::Wiring& wiring) const override {
        wiring.need("coinQtyLabel", coinQtyLabel);
        wiring.need("itemsContainer", itemsContainer);
        wiring.need("animationTarget", animationTarget);
    }

private:
    void initWindow();
    void refreshCoins();
    void processCoinsChanged(Aspects::Aspect<int>& aspect, int oldValue, int newValue);
};

} // namespace Ui::Windows::EggShop

#include "Scripts/Ui/Wish/WishButton.h"

#include "Scripts/Farm/FarmSectionItem.h"
#include "Scripts/GameSystem/GameDataManager.h"
#include "Scripts/Ui/Wish/WishPanel.h"

#include "engine/core/Transform.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/PreviewWidget.h"

#include <cmath>
#include <string>

namespace Ui::Wish {

void WishButton::setItem(Farm::FarmSectionItem& itemToRender) {
    item = engine::Ref<Farm::FarmSectionItem>(&itemToRender);
    showPrice(GameSystem::GameDataManager::getInstance().stars().value());
    wishButtonName->setText(itemToRender.displayName());
    engine::PreviewWidget* widget = lightbox.get();
    // The preview builds its own copy of the item from the template the item was made from (the
    // item itself stays hidden on the farm until it is bought).
    const Farm::PreviewConfig& config = itemToRender.previewConfig;
    widget->setObject(itemToRender.previewPrefabOverride);
    widget->cameraDistance = std::fabs(config.cameraDistance);
    widget->objectRotation =
        config.useTargetRotation ? config.targetRotation : itemToRender.transform().localEulerAngles();
    if (widget->objectTemplate()) {
        widget->renderNow();
    }
}

void WishButton::awake() {
    listen(GameSystem::GameDataManager::getInstance().stars().onChange, &WishButton::processStarsChanged);
}

void WishButton::processStarsChanged(Aspects::Aspect<int>&, int, int newValue) {
    showPrice(newValue);
}

void WishButton::showPrice(int stars) {
    engine::Text* price = wishButtonText.get();
    Farm::FarmSectionItem* wished = item.get();
    if (!wished) {
        return;
    }
    price->setText(std::to_string(wished->costStars));
    // Offered all the same; the colour tells the player it is out of reach for now.
    price->setColor(stars >= wished->costStars ? AFFORDABLE_COLOR : NOT_YET_COLOR);
}

void WishButton::click() {
    Farm::FarmSectionItem* wished = item.get();
    if (!wished) {
        return;
    }
    if (GameSystem::GameDataManager::getInstance().stars().value() >= wished->costStars) {
        wished->activate(true);
        if (WishPanel* panel = wishPanel.get()) {
            panel->hide();
        }
    }
}

} // namespace Ui::Wish

#include "Scripts/Ui/FarmUi/BuildButton.h"

#include "Scripts/Farm/FarmManager.h"
#include "Scripts/Farm/FarmSectionItem.h"
#include "Scripts/GameSystem/Events/FarmEventBus.h"
#include "Scripts/GameSystem/GameDataManager.h"
#include "Scripts/Ui/Wish/WishPanel.h"

#include <climits>

namespace Ui::FarmUi {

void BuildButton::awake() {
    auto& bus = GameSystem::Events::FarmEventBus::getInstance();
    listen(GameSystem::GameDataManager::getInstance().stars().onChange, &BuildButton::processStarsChanged);
    listen(bus.onItemActivated, &BuildButton::processItemActivated);
    listen(bus.onSectionComplete, &BuildButton::processSectionComplete);
    listen(bus.onFarmLoaded, &BuildButton::markDirty);
    // Nothing to build until the farm has been restored and says otherwise.
    button->setActive(false);
}

bool BuildButton::canBuildSomething() {
    const Farm::FarmManager* manager = Farm::FarmManager::getInstance();
    if (!manager) {
        return false;
    }
    const int stars = GameSystem::GameDataManager::getInstance().stars().value();
    for (const Farm::FarmSectionItem* item : manager->getCurrentSectionAffordableItems(INT_MAX)) {
        // A free item (the gate) is the farm's to build, when it is named: a new player with no
        // stars is not offered a build behind the name prompt.
        if (item->costStars > 0 && item->costStars <= stars) {
            return true;
        }
    }
    return false;
}

void BuildButton::update() {
    if (!dirty_) {
        return;
    }
    dirty_ = false;
    button->setActive(canBuildSomething());
}

void BuildButton::openWishPanel() {
    if (!canBuildSomething()) {
        // The button is on its way out (its stars went a moment ago).
        markDirty();
        return;
    }
    wishPanel->show();
}

} // namespace Ui::FarmUi

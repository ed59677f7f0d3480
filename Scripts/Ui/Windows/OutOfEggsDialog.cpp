#include "Scripts/Ui/Windows/OutOfEggsDialog.h"

#include "Scripts/GameSystem/Events/ShopEventBus.h"
#include "Scripts/GameSystem/GameDataManager.h"
#include "Scripts/GameSystem/GameSceneManager.h"
#include "Scripts/Ui/Windows/LevelExits.h"

namespace Ui::Windows {

void OutOfEggsDialog::awake() {
    listen(GameSystem::Events::ShopEventBus::getInstance().onEggShopClosed,
           &OutOfEggsDialog::processEggShopClosed);
}

void OutOfEggsDialog::processEggShopClosed() {
    if (!isWindowActive()) {
        return;
    }
    if (GameSystem::GameDataManager::getInstance().eggs().value() >= 1) {
        hide();
        return;
    }
    // Still no eggs: the dialog stays, and so must the pause that the closing shop lifted, or the
    // level would play on (and its clock run out) behind it.
    GameSystem::GameSceneManager::getInstance().pauseGame();
}

void OutOfEggsDialog::goToFarm() {
    LevelExits::leaveToFarm(*this);
}

} // namespace Ui::Windows

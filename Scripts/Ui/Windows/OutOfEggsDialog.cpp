/*
 * Waits for the shop's closing event and lets the egg count at that moment decide whether the
 * dialog closes.
 */
#include "Scripts/Ui/Windows/OutOfEggsDialog.h"

#include "Scripts/GameSystem/Events/ShopEventBus.h"
#include "Scripts/GameSystem/GameDataManager.h"
#include "Scripts/Ui/Windows/LevelExits.h"

namespace Ui::Windows {

void OutOfEggsDialog::awake() {
    listen(GameSystem::Events::ShopEventBus::getInstance().onEggShopClosed,
           &OutOfEggsDialog::processEggShopClosed);
}

void OutOfEggsDialog::processEggShopClosed() {
    // The shop can also be opened from other windows, so its event may arrive while this dialog is
    // closed.
    if (!isWindowActive()) {
        return;
    }
    // Still no eggs: the dialog stays, and the pause with it.
    if (GameSystem::GameDataManager::getInstance().eggs().value() >= 1) {
        hide();
    }
}

void OutOfEggsDialog::goToFarm() {
    LevelExits::leaveToFarm(*this);
}

} // namespace Ui::Windows

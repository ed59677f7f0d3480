/*
 * Builds the egg shop's rows each time the window is shown and keeps its coin counter current.
 * show() replaces the old rows with ones made from a stock chosen for the player's present eggs
 * and coins, then writes the counter. While the window exists, a change of coins updates the
 * counter through the listener set up on awake.
 */
#include "Scripts/Ui/Windows/EggShop/EggShopWindow.h"

#include "Scripts/Ads/AdPlayer.h"
#include "Scripts/GameSystem/EggShop/EggShopStock.h"
#include "Scripts/GameSystem/Events/ShopEventBus.h"
#include "Scripts/GameSystem/GameDataManager.h"
#include "Scripts/Ui/Windows/EggShop/EggShopItem.h"

#include "engine/core/World.h"

#include <string>

namespace Ui::Windows::EggShop {

using GameSystem::GameDataManager;

void EggShopWindow::awake() {
    // An ad row needs this: EggShopItem::buyForAd() returns without doing anything while the ad
    // player is not initialized.
    Ads::AdPlayer::current().initialize();
    listen(GameDataManager::getInstance().coins().onChange, &EggShopWindow::processCoinsChanged);
}

void EggShopWindow::show() {
    AnimatedModalWindow::show();
    initWindow();
    refreshCoins();
}

void EggShopWindow::hide() {
    AnimatedModalWindow::hide();
    GameSystem::Events::ShopEventBus::getInstance().triggerEggShopClosed();
}

void EggShopWindow::initWindow() {
    engine::SceneObject* container = itemsContainer.get();
    for (EggShopItem* item : container->getComponentsInChildren<EggShopItem>(false)) {
        engine::SceneObject& old = item->sceneObject();
        // Out of the container at once, so that its layout counts only the new rows.
        old.setActive(false);
        old.setParent(nullptr, false);
        engine::destroy(old);
    }
    // Without a template the window stays open with no rows, since the old ones have already been
    // removed.
    if (!itemPrefab) {
        return;
    }
    GameDataManager& data = GameDataManager::getInstance();
    const GameSystem::EggShop::EggShopStock stock =
        GameSystem::EggShop::EggShopStock::forPlayer(data.eggs().value(), data.coins().value());
    for (const GameSystem::EggShop::EggShopStockItem& row : stock.items) {
        engine::SceneObject& itemObject = engine::instantiate(*itemPrefab, container);
        if (auto* item = itemObject.getComponent<EggShopItem>()) {
            // The stock lives only for this call; init() takes the row by value, so each item
            // keeps its own copy.
            item->init(row, animationTarget);
        }
    }
}

void EggShopWindow::refreshCoins() {
    coinQtyLabel->setText(std::to_string(GameDataManager::getInstance().coins().value()));
}

void EggShopWindow::processCoinsChanged(Aspects::Aspect<int>&, int, int) {
    // The rows are not rebuilt here, so their coin buttons keep the state of the opening;
    // buyForCoins() checks the balance again.
    refreshCoins();
}

} // namespace Ui::Windows::EggShop

/*
 * Logs the shop's closing before raising it, so the line precedes any subscriber's output.
 */
#include "Scripts/GameSystem/Events/ShopEventBus.h"

#include "engine/core/Log.h"

namespace GameSystem::Events {

void ShopEventBus::triggerEggShopClosed() {
    engine::log::info("[Shop Event] Egg shop closed");
    onEggShopClosed.raise();
}

} // namespace GameSystem::Events

#pragma once

#include "Scripts/GameSystem/Events/BusEvent.h"
#include "Scripts/GameSystem/SingletonBase.h"

namespace GameSystem::Events {

// The events of the egg shop.
class ShopEventBus : public SingletonBase<ShopEventBus> {
public:
    // Raised by EggShopWindow, on every close; heard by OutOfEggsDialog
    BusEvent<ShopEventBus> onEggShopClosed;

    void triggerEggShopClosed();

protected:
    ShopEventBus() = default;
};

} // namespace GameSystem::Events

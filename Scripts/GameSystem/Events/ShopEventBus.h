#pragma once

#include "Scripts/GameSystem/Events/BusEvent.h"
#include "Scripts/GameSystem/SingletonBase.h"

namespace GameSystem::Events {

// The events of the egg shop.
class ShopEventBus : public SingletonBase<ShopEventBus> {
public:
    BusEvent<ShopEventBus> onEggShopClosed;

    void triggerEggShopClosed();

protected:
    ShopEventBus() = default;
};

} // namespace GameSystem::Events

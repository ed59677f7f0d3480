#pragma once

#include "Scripts/Ui/Windows/Modal/AnimatedModalWindow.h"

namespace Ui::Windows {

// Opens when the last egg was kicked. It leads to the egg shop, and closes when the shop closes
// with eggs bought; or it leaves for the farm.
class OutOfEggsDialog : public Modal::AnimatedModalWindow {
public:
    void processEggShopClosed();
    // Saves and loads the farm (bound to the farm button).
    void goToFarm();

protected:
    void awake() override;
};

} // namespace Ui::Windows

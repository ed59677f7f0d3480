#pragma once

#include "Scripts/Ui/Windows/Modal/AnimatedModalWindow.h"

namespace Ui::Windows {

// Opens when the level's time ran out: the level is lost. It plays the level again or leaves
// for the farm.
class OutOfTimeDialog : public Modal::AnimatedModalWindow {
public:
    // Bound to the retry button.
    void retryLevel();
    // Saves and loads the farm (bound to the farm button).
    void goToFarm();
};

} // namespace Ui::Windows

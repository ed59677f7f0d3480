#pragma once

#include "Scripts/Ui/Windows/Modal/AnimatedModalWindow.h"

namespace Ui::Windows {

// Opened by the level's exit button: back to the farm, or stay in the level.
class ExitDialog : public Modal::AnimatedModalWindow {
public:
    // Closes the dialog (resuming the game) and loads the farm; nothing is saved.
    void exitToMainMenu();

    // Not once the goals are complete: the level is won and its win window is on the way.
    void show() override;
    // Escape keeps playing.
    ExitDialog() { closesOnBackKey = true; }
};

} // namespace Ui::Windows

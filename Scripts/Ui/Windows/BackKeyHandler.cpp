#include "Scripts/Ui/Windows/BackKeyHandler.h"

#include "Scripts/Ui/Windows/Modal/AnimatedModalWindow.h"

#include "engine/platform/Input.h"

namespace Ui::Windows {

void BackKeyHandler::update() {
    // A window that loses the focus or is minimised leaves a level that nobody watches: it
    // pauses, with the pause dialog to come back to (any open window holds the game already).
    if (engine::Input::focusLostThisFrame()) {
        if (exitWindow && !Modal::AnimatedModalWindow::topmost()) {
            exitWindow->show();
        }
        return;
    }
    if (!engine::Input::getKeyDown("Escape")) {
        return;
    }
    if (Modal::AnimatedModalWindow* top = Modal::AnimatedModalWindow::topmost()) {
        top->onBackKey();
        return;
    }
    // A window still closing is on screen: the key must not open another under the player's eyes.
    if (exitWindow && !underlay->activeInHierarchy()) {
        exitWindow->show();
    }
}

} // namespace Ui::Windows

#include "Scripts/Ui/Windows/BackKeyHandler.h"

#include "Scripts/Ui/Windows/Modal/AnimatedModalWindow.h"

#include "engine/platform/Input.h"

namespace Ui::Windows {

void BackKeyHandler::update() {
    if (!engine::Input::getKeyDown("Escape")) {
        return;
    }
    Modal::AnimatedModalWindow* exit = exitWindow.get();
    if (!exit) {
        return;
    }
    if (exit->isWindowActive()) {
        exit->hide();
        return;
    }
    const engine::SceneObject* dim = underlay.get();
    if (!dim || !dim->activeInHierarchy()) {
        exit->show();
    }
}

} // namespace Ui::Windows

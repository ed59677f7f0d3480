#include "Scripts/Ui/Windows/Modal/AnimatedModalWindow.h"

#include "Scripts/GameSystem/GameSceneManager.h"
#include "Scripts/Ui/Windows/Modal/ModalWindowUnderlay.h"

namespace Ui::Windows::Modal {

ModalWindowUnderlay* AnimatedModalWindow::underlay() const {
    return getComponentInParent<ModalWindowUnderlay>(true);
}

void AnimatedModalWindow::show() {
    m_isActive = true;
    GameSystem::GameSceneManager::getInstance().pauseGame();
    if (ModalWindowUnderlay* u = underlay()) {
        u->adjustForSafeArea();
        u->EaseIn();
    }
    AnimatedWindow::show();
}

void AnimatedModalWindow::hide() {
    m_isActive = false;
    AnimatedWindow::hide();
    if (ModalWindowUnderlay* u = underlay(); u && !u->hasActiveWindows()) {
        u->EaseOut();
    }
    GameSystem::GameSceneManager::getInstance().resumeGame();
}

} // namespace Ui::Windows::Modal

#include "Scripts/Ui/Windows/Modal/AnimatedModalWindow.h"

#include "Scripts/GameSystem/GameSceneManager.h"
#include "Scripts/Ui/Windows/Modal/ModalWindowUnderlay.h"

#include "engine/core/Log.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"

#include <algorithm>
#include <vector>

namespace Ui::Windows::Modal {

namespace {

// The open windows, the last shown on top. Windows of a scene that went away read empty.
std::vector<engine::Ref<AnimatedModalWindow>>& openWindows() {
    static std::vector<engine::Ref<AnimatedModalWindow>> windows;
    std::erase_if(windows, [](const engine::Ref<AnimatedModalWindow>& w) {
        const AnimatedModalWindow* window = w.get();
        return !window || window->sceneObject().isDestroyed() || !window->isWindowActive();
    });
    return windows;
}

} // namespace

ModalWindowUnderlay* AnimatedModalWindow::underlay() const {
    return getComponentInParent<ModalWindowUnderlay>(true);
}

AnimatedModalWindow* AnimatedModalWindow::topmost() {
    std::vector<engine::Ref<AnimatedModalWindow>>& windows = openWindows();
    return windows.empty() ? nullptr : windows.back().get();
}

std::size_t AnimatedModalWindow::openCount() {
    return openWindows().size();
}

void AnimatedModalWindow::show() {
    std::vector<engine::Ref<AnimatedModalWindow>>& windows = openWindows();
    for (const engine::Ref<AnimatedModalWindow>& open : windows) {
        AnimatedModalWindow* window = open.get();
        if (window != this && window->blocksOthers()) {
            engine::log::info("Window " + sceneObject().name() + " does not open over " +
                              window->sceneObject().name() + ".");
            return;
        }
    }
    std::erase_if(windows, [this](const engine::Ref<AnimatedModalWindow>& w) { return w.get() == this; });
    windows.emplace_back(this);
    m_isActive = true;
    GameSystem::GameSceneManager::getInstance().pauseGame();
    // Over every window beside it, a closing one included: the window opened last is the one the
    // player answers.
    if (engine::SceneObject* parent = sceneObject().parent()) {
        sceneObject().setSiblingIndex(parent->childCount() - 1);
    }
    if (ModalWindowUnderlay* u = underlay()) {
        u->adjustForSafeArea();
        u->EaseIn();
    }
    AnimatedWindow::show();
}

void AnimatedModalWindow::hide() {
    const bool wasOpen = m_isActive;
    m_isActive = false;
    AnimatedWindow::hide();
    if (ModalWindowUnderlay* u = underlay(); u && !u->hasActiveWindows()) {
        u->EaseOut();
    }
    // The pause belongs to the open windows together: it ends with the last of them.
    if (wasOpen && openWindows().empty()) {
        GameSystem::GameSceneManager::getInstance().resumeGame();
    }
}

} // namespace Ui::Windows::Modal

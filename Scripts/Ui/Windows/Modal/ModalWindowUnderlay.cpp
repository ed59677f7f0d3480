/*
 * Fades and stretches the dimming image in step with the modal windows below it in the hierarchy.
 * A window's show() calls adjustForSafeArea() and then EaseIn(); its hide() clears its own active
 * flag first and calls EaseOut() only when hasActiveWindows() finds no other. The two fades share
 * pendingDeactivation_, through which an opening calls off the switch-off that an earlier closing
 * scheduled.
 */
#include "Scripts/Ui/Windows/Modal/ModalWindowUnderlay.h"

#include "Scripts/Ui/Windows/Modal/AnimatedModalWindow.h"

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/SafeArea.h"

#include <utility>

namespace Ui::Windows::Modal {

void ModalWindowUnderlay::show() {
    adjustForSafeArea();
    EaseIn();
}

void ModalWindowUnderlay::hide() {
    if (!hasActiveWindows()) {
        EaseOut();
    }
}

void ModalWindowUnderlay::adjustForSafeArea() {
    const engine::SafeArea* fitter = getComponentInParent<engine::SafeArea>(true);
    if (!fitter) {
        return;
    }
    engine::RectTransform& rect = engine::rectTransformOf(sceneObject());
    rectTransform = engine::Ref<engine::RectTransform>(&rect);
    const engine::UiRect safeArea = fitter->lastSafeArea();
    const float bottom = safeArea.y;
    const float screenHeight = fitter->lastScreenSize().y;
    rect.setAnchorMin({0.f, 0.f});
    rect.setAnchorMax({1.f, 1.f});
    rect.setPivot({0.5f, 0.5f});
    // The dimming reaches past the safe area, over the notch and the home bar.
    rect.setOffsetMin({0.f, -100.f - bottom});
    // The top offset is the height left above the safe area plus 200. On a screen 2400 high with a
    // safe area 2200 high starting at 100, it is 300, and the bottom offset is -200.
    rect.setOffsetMax({0.f, screenHeight - safeArea.height - bottom + 200.f});
}

bool ModalWindowUnderlay::hasActiveWindows() const {
    // A window still playing its closing animation is found here too, but its flag is already
    // cleared, so it does not hold the dimming.
    for (const AnimatedModalWindow* window : getComponentsInChildren<AnimatedModalWindow>(false)) {
        if (window->isWindowActive()) {
            return true;
        }
    }
    return false;
}

void ModalWindowUnderlay::EaseIn() {
    // A fade-out still under way must not switch the underlay off under the window now opening.
    if (pendingDeactivation_) {
        stopRoutine(pendingDeactivation_);
        pendingDeactivation_ = {};
    }
    sceneObject().setActive(true);
    engine::Image* image = getComponent<engine::Image>();
    if (!image) {
        engine::log::error("Window Underlay does not have image component!");
        return;
    }
    image->setRenderAlpha(0.f);
    image->crossFadeAlpha(1.f, easeInTime, true);
}

void ModalWindowUnderlay::EaseOut() {
    if (!sceneObject().activeInHierarchy()) {
        // Already off: nothing to fade, and no routine could run on it.
        sceneObject().setActive(false);
        return;
    }
    if (engine::Image* image = getComponent<engine::Image>()) {
        image->crossFadeAlpha(0.f, easeOutTime, true);
    }
    // A repeated fade-out restarts the wait, so one deactivation at most is pending.
    if (pendingDeactivation_) {
        stopRoutine(pendingDeactivation_);
    }
    pendingDeactivation_ = startRoutine(executeActionAfterDelay(easeOutTime, [this] {
        // Cleared once the wait is over, so that a later fade does not try to stop a finished
        // routine.
        pendingDeactivation_ = {};
        sceneObject().setActive(false);
    }));
}

engine::Routine ModalWindowUnderlay::executeActionAfterDelay(float delay, std::function<void()> action) {
    co_await engine::waitRealSeconds(delay);
    if (action) {
        action();
    }
}

} // namespace Ui::Windows::Modal

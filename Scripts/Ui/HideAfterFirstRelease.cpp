/*
 * Hides its own scene object on the touch controller's touch-up event; when the scene has no
 * controller, nothing is subscribed and this code leaves the object visible.
 */
#include "Scripts/Ui/HideAfterFirstRelease.h"

#include "Scripts/GameSystem/TouchController.h"

#include "engine/core/SceneObject.h"

namespace Ui {

void HideAfterFirstRelease::awake() {
    touchController =
        engine::Ref<GameSystem::TouchController>(GameSystem::TouchController::getInstanceOnScene());
    if (GameSystem::TouchController* touch = touchController.get()) {
        listen(touch->onTouchUp, &HideAfterFirstRelease::processTouchUp);
    }
}

void HideAfterFirstRelease::processTouchUp() {
    sceneObject().setActive(false);
}

} // namespace Ui

#include "Scripts/Ui/HideAfterFirstRelease.h"

#include "Scripts/GameSystem/TouchController.h"

#include "engine/core/SceneObject.h"

namespace Ui {

void HideAfterFirstRelease::awake() {
    touchController =
        engine::Ref<GameSystem::TouchController>(GameSystem::TouchController::getInstanceOnScene());
    if (GameSystem::TouchController* touch = touchController.get()) {
        touch->onTouchUp.subscribe(this, &HideAfterFirstRelease::processTouchUp);
    }
}

void HideAfterFirstRelease::onDestroy() {
    if (GameSystem::TouchController* touch = touchController.get()) {
        touch->onTouchUp.unsubscribe(this, &HideAfterFirstRelease::processTouchUp);
    }
}

void HideAfterFirstRelease::processTouchUp() {
    sceneObject().setActive(false);
}

} // namespace Ui

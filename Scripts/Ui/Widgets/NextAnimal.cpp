/*
 * Keeps a preview of the launcher's coming animal in step with the launcher. The kind arrives by
 * event, or is read once on waking if already chosen, and both ways end in show(). Each frame
 * update() then decides whether the preview is visible and moves it to the launcher's place on
 * screen.
 */
#include "Scripts/Ui/Widgets/NextAnimal.h"

#include "Scripts/Effects/ScalePunch.h"
#include "Scripts/GameItems/LauncherController.h"
#include "Scripts/MergeObjectProvider.h"

#include "engine/core/SceneObject.h"
#include "engine/render/Camera.h"
#include "engine/ui/RectTransform.h"

namespace Ui::Widgets {

void NextAnimal::awake() {
    GameItems::LauncherController* kicker = launcher.get();
    listen(kicker->onNextChosen, &NextAnimal::processNextChosen);
    // The launcher may have put out its first animal before this was made.
    if (kicker->hasNextObjectLevel()) {
        show(kicker->nextObjectLevel());
    }
}

bool NextAnimal::shows() const {
    const engine::SceneObject* content = shown.get();
    return hasShown_ && content && content->activeInHierarchy();
}

void NextAnimal::processNextChosen(GameSystem::MergeObjectLevel kind) {
    // The pop plays even when the kind repeats and show() returns early, so two equal animals in a
    // row still read as a new choice.
    show(kind);
    if (auto* pop = preview->getComponent<Effects::ScalePunch>()) {
        pop->play();
    }
}

void NextAnimal::show(GameSystem::MergeObjectLevel kind) {
    // shown_ starts as egg, so without hasShown_ a first egg would be taken as already shown.
    if (hasShown_ && kind == shown_) {
        return;
    }
    MergeObjectProvider* provider = MergeObjectProvider::getInstance();
    if (!provider) {
        return;
    }
    // A kind with no prefab leaves the old preview and shown_ as they were.
    if (auto animal = provider->objectsPrefabs.tryGet(kind)) {
        preview->setObject(*animal);
        preview->renderNow();
        shown_ = kind;
        hasShown_ = true;
    }
}

void NextAnimal::update() {
    const GameItems::LauncherController* kicker = launcher.get();
    // Nothing comes once the launcher is off, or while it waits for eggs.
    const bool coming = kicker && kicker->sceneObject().activeInHierarchy() && kicker->canKick &&
                        !kicker->isWaitingForEggs() && hasShown_;
    if (shown->activeSelf() != coming) {
        shown->setActive(coming);
    }
    const engine::Camera* camera = engine::Camera::main();
    auto* rect = getComponent<engine::RectTransform>();
    // coming already implies a launcher, so kicker is not null below.
    if (!coming || !camera || !rect) {
        return;
    }
    const glm::vec3 screen = camera->worldToScreenPoint(kicker->transform().position() + offset);
    rect->setPivotScreenPosition({screen.x, screen.y});
}

} // namespace Ui::Widgets

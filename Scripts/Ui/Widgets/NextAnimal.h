#pragma once

#include "Scripts/GameSystem/MergeObjectLevel.h"

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/PreviewWidget.h"

#include <glm/vec3.hpp>

namespace GameItems {
class LauncherController;
}

namespace Ui::Widgets {

// The animal after the one waiting at the launcher, small beside it: the player sees a kick
// ahead what comes. It stands on screen at a point of the field beside the launcher, so it
// follows the camera's framing in every window shape, and goes with the launcher.
class NextAnimal : public engine::Component {
public:
    // The fields below come with the scene's setup.
    engine::Ref<GameItems::LauncherController> launcher;
    engine::Ref<engine::PreviewWidget> preview;
    // What shows while an animal is coming (the preview with its plate); hidden otherwise.
    engine::Ref<engine::SceneObject> shown;
    // Where on the field it stands, from the launcher's position (world space).
    glm::vec3 offset{2.f, 0.f, 0.f};

    // The kind shown, valid while shows() holds.
    GameSystem::MergeObjectLevel shownKind() const { return shown_; }
    bool shows() const;

protected:
    void awake() override;
    void update() override;
    void requiredWires(engine::Wiring& wiring) const override {
        wiring.need("launcher", launcher);
        wiring.need("preview", preview);
        wiring.need("shown", shown);
    }

private:
    void processNextChosen(GameSystem::MergeObjectLevel kind);
    void show(GameSystem::MergeObjectLevel kind);

    GameSystem::MergeObjectLevel shown_ = GameSystem::MergeObjectLevel::egg;
    bool hasShown_ = false;
};

} // namespace Ui::Widgets

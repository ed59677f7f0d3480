#pragma once

#include "Scripts/Ui/Windows/Modal/AnimatedModalWindow.h"

#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"

namespace GameItems {
class LauncherController;
}

namespace Ui::Windows {

// Opens when too many animals crowd the launcher's gate: an ad clears the gate, or the level
// starts again.
class CleanupWindow : public Modal::AnimatedModalWindow {
public:
    // The fields below come with the scene's setup.
    engine::Ref<GameItems::LauncherController> launcherController;
    // Always shown; greyed with a note while no ad is ready.
    engine::Ref<engine::SceneObject> watchAdButton;

    // After a rewarded ad, clears the gate and closes (bound to the watch-ad button).
    void clearAfterAd();
    // Plays the level again from its start (bound to the restart button).
    void restartLevel();

protected:
    void onEnable() override;
    void requiredWires(engine::Wiring& wiring) const override {
        wiring.need("launcherController", launcherController);
        wiring.need("watchAdButton", watchAdButton);
    }
};

} // namespace Ui::Windows

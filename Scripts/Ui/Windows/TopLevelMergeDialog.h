#pragma once

#include "Scripts/Ui/Windows/Modal/AnimatedModalWindow.h"

#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/PreviewWidget.h"

namespace Ui::Windows {

// Opens when two animals of the level's highest goal kind merged (into an egg, which loses two
// of the goal's animals). The first openings of a level let the player go on; later ones ask for
// a rewarded ad, or for a new start of the level when no ad comes.
class TopLevelMergeDialog : public Modal::AnimatedModalWindow {
public:
    // The fields below come with the scene's setup.
    engine::Ref<engine::PreviewWidget> uiObjectLeft;
    engine::Ref<engine::PreviewWidget> uiObjectRight;
    engine::Ref<engine::SceneObject> continueButton;
    engine::Ref<engine::SceneObject> continueAfterAdButton;
    // Offered with the continue-after-ad button: an ad may never come (no network, no fill).
    engine::Ref<engine::SceneObject> restartButton;

    void show() override;
    // Which way on the dialog offers after `faultyMerges` earlier openings.
    void initForFaultyMergesNumber(int faultyMerges, int threshold);

    void continueButtonClick();
    // Escape goes on where the plain continue is offered.
    void onBackKey() override;
    void continueAfterAdButtonClick();
    // Plays the level again from its start (bound to the restart button).
    void restartLevel();

    int getFaultyMerges() const { return faultyMerges; }

protected:
    void awake() override;
    void requiredWires(engine::Wiring& wiring) const override {
        wiring.need("uiObjectLeft", uiObjectLeft);
        wiring.need("uiObjectRight", uiObjectRight);
        wiring.need("continueButton", continueButton);
        wiring.need("continueAfterAdButton", continueAfterAdButton);
        wiring.need("restartButton", restartButton);
    }

private:
    int faultyMergeThreshold = 2;
    int faultyMerges = 0;
};

} // namespace Ui::Windows

#pragma once

#include "Scripts/Ui/Windows/Modal/AnimatedModalWindow.h"

#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"

namespace Ui::Windows {

// Opens when the level's time ran out: the level is lost. It plays the level again, leaves for the
// farm, or, once per play of the level, buys MORE_TIME_SECONDS with a rewarded ad and lets the
// level go on.
class OutOfTimeDialog : public Modal::AnimatedModalWindow {
public:
    static constexpr float MORE_TIME_SECONDS = 15.f;

    // Comes with the scene's setup: the "+15 s" button, hidden once its time was given.
    engine::Ref<engine::SceneObject> moreTimeButton;

    // Bound to the retry button.
    void retryLevel();
    // Saves and loads the farm (bound to the farm button).
    void goToFarm();
    // After a rewarded ad watched to its end: closes and gives the level MORE_TIME_SECONDS more
    // (bound to the "+15 s" button). Without an ad, or closed early, nothing changes.
    void moreTimeAfterAd();

    bool moreTimeGiven() const { return moreTimeGiven_; }

protected:
    void onEnable() override;
    void requiredWires(engine::Wiring& wiring) const override {
        wiring.need("moreTimeButton", moreTimeButton);
    }

private:
    // The dialog lives as long as the level scene, and each start of the level makes it afresh.
    bool moreTimeGiven_ = false;
};

} // namespace Ui::Windows

#pragma once

#include "Scripts/Ui/Windows/Modal/AnimatedModalWindow.h"

#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Graphic.h"

namespace GameSystem {
class SequencePlayer;
}

namespace Ui::Animators {
class RewardAnimator;
}

namespace Ui::Windows {

// Shows a won level's reward (the stars, then the coins, each flying in) and goes on to the
// farm, where the reward is paid; an ad doubles the coins on the way.
class WinWindow : public Modal::AnimatedModalWindow {
public:
    // The fields below come with the scene's setup.
    engine::Ref<engine::Text> starsLabel;
    engine::Ref<engine::Text> coinsLabel;
    engine::Ref<Animators::RewardAnimator> coinsRewardAnimator;
    engine::Ref<Animators::RewardAnimator> starsRewardAnimator;
    engine::Ref<engine::SceneObject> continueButton;
    // Offered once the coins are shown, and only when there are coins to double.
    engine::Ref<engine::SceneObject> doubleCoinsButton;

    // How long the doubled coins stay in view before the farm.
    static constexpr float DOUBLED_COINS_SHOWN_SECONDS = 1.2f;

    // Saves and loads the farm (bound to the continue button).
    void continuePlay();
    // After a rewarded ad, doubles the reward's coins and goes on (bound to the double-coins button).
    void continueDoubleCoins();

    // The level is over: nothing opens over the window that goes on from it.
    bool blocksOthers() const override { return true; }

protected:
    void awake() override;
    void requiredWires(engine::Wiring& wiring) const override {
        wiring.need("starsLabel", starsLabel);
        wiring.need("coinsLabel", coinsLabel);
        wiring.need("coinsRewardAnimator", coinsRewardAnimator);
        wiring.need("starsRewardAnimator", starsRewardAnimator);
        wiring.need("doubleCoinsButton", doubleCoinsButton);
    }

private:
    void processLastReward();
    // Counts the coins an ad doubled into the label, then goes on to the farm.
    void countInDoubledCoins(int doubled);

    engine::Ref<GameSystem::SequencePlayer> sequencePlayer;
    // The coins the label shows; -1 until they are counted in.
    int shownCoins_ = -1;
};

} // namespace Ui::Windows

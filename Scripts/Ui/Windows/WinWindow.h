#pragma once

#include "Scripts/Ui/Windows/Modal/AnimatedModalWindow.h"

#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Graphic.h"

#include <string>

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
    // A daily level pays no star: its eggs row takes the stars row's place, and the message says
    // how the streak stands.
    engine::Ref<engine::Text> messageLabel;
    engine::Ref<engine::SceneObject> starsRow;
    engine::Ref<engine::SceneObject> eggsRow;
    engine::Ref<engine::Text> eggsLabel;
    engine::Ref<Animators::RewardAnimator> eggsRewardAnimator;

    static constexpr const char* COINS_DOUBLED_MESSAGE = "Coins doubled!";
    // How long the doubled coins stay in view before the farm.
    static constexpr float DOUBLED_COINS_SHOWN_SECONDS = 1.2f;

    // The message of a daily win: the streak it made, or that the day was paid already.
    static std::string dailyMessage(int streak, bool paid);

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
        wiring.need("messageLabel", messageLabel);
        wiring.need("starsRow", starsRow);
        wiring.need("eggsRow", eggsRow);
        wiring.need("eggsLabel", eggsLabel);
        wiring.need("eggsRewardAnimator", eggsRewardAnimator);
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

#include "Scripts/Ui/Windows/WinWindow.h"

#include "Scripts/Ads/AdPlayer.h"
#include "Scripts/Aspects/IntAspect.h"
#include "Scripts/GameSystem/GameDataManager.h"
#include "Scripts/GameSystem/GameSceneManager.h"
#include "Scripts/GameSystem/Level/RewardManager.h"
#include "Scripts/GameSystem/MethodSequence.h"
#include "Scripts/GameSystem/SequencePlayer.h"
#include "Scripts/Ui/Animators/RewardAnimator.h"

#include <memory>
#include <string>

namespace Ui::Windows {

using GameSystem::Level::Reward;
using GameSystem::Level::RewardManager;

void WinWindow::awake() {
    sequencePlayer = engine::Ref<GameSystem::SequencePlayer>(getComponent<GameSystem::SequencePlayer>());
    processLastReward();
}

void WinWindow::processLastReward() {
    const std::shared_ptr<Reward> reward = RewardManager::getInstance().getLastReward();
    if (engine::SceneObject* button = doubleCoinsButton.get()) {
        // An ad for twice nothing would be a broken promise.
        button->setActive(reward && reward->coins > 0);
    }
    GameSystem::SequencePlayer* player = sequencePlayer.get();
    if (!reward || !player) {
        return;
    }
    // The values of the moment the window opened: the labels must not show a doubling that
    // happens while the window closes.
    const int stars = reward->stars;
    const int coins = reward->coins;
    engine::Ref<WinWindow> self(this);
    GameSystem::MethodSequence sequence;
    sequence.addMethod(
        0.3f, 0.5f,
        [self, stars] {
            if (WinWindow* w = self.get(); w && w->starsRewardAnimator) {
                w->starsRewardAnimator->play(stars);
            }
        },
        [self, stars] {
            if (WinWindow* w = self.get(); w && w->starsLabel) {
                w->starsLabel->setText(std::to_string(stars));
            }
        });
    sequence.addMethod(
        0.3f, 0.5f,
        [self, coins] {
            if (WinWindow* w = self.get(); w && w->coinsRewardAnimator) {
                w->coinsRewardAnimator->play(coins);
            }
        },
        [self, coins] {
            if (WinWindow* w = self.get(); w && w->coinsLabel) {
                w->coinsLabel->setText(std::to_string(coins));
            }
        });
    player->playSequence(sequence);
}

void WinWindow::continuePlay() {
    hide();
    // Every window of the level goes with it: the farm starts unpaused.
    GameSystem::GameSceneManager::getInstance().resumeGame();
    GameSystem::GameDataManager::getInstance().saveState();
    GameSystem::GameSceneManager::getInstance().loadFarmScene();
}

void WinWindow::continueDoubleCoins() {
    const std::shared_ptr<Reward> offered = RewardManager::getInstance().getLastReward();
    if (!offered || offered->coins <= 0) {
        return;
    }
    engine::Ref<WinWindow> self(this);
    Ads::AdPlayer::current().showRewardedAd([self] {
        if (const std::shared_ptr<Reward> reward = RewardManager::getInstance().getLastReward()) {
            reward->coins = Aspects::saturatingAdd(reward->coins, reward->coins);
        }
        if (WinWindow* w = self.get()) {
            w->continuePlay();
        }
    });
}

} // namespace Ui::Windows

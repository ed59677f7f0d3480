#include "Scripts/Ui/Windows/WinWindow.h"

#include "Scripts/Ads/AdPlayer.h"
#include "Scripts/Aspects/IntAspect.h"
#include "Scripts/GameSystem/Daily/DailyLevel.h"
#include "Scripts/GameSystem/Level/RewardManager.h"
#include "Scripts/GameSystem/MethodSequence.h"
#include "Scripts/GameSystem/SequencePlayer.h"
#include "Scripts/Ui/Animators/RewardAnimator.h"
#include "Scripts/Ui/Windows/LevelExits.h"

#include <memory>
#include <string>

namespace Ui::Windows {

using GameSystem::Level::Reward;
using GameSystem::Level::RewardManager;

void WinWindow::awake() {
    sequencePlayer = engine::Ref<GameSystem::SequencePlayer>(getComponent<GameSystem::SequencePlayer>());
    processLastReward();
}

std::string WinWindow::dailyMessage(int streak, bool paid) {
    if (!paid) {
        return "Paid today already. New tomorrow!";
    }
    return streak > 1 ? "Daily streak: " + std::to_string(streak) + " days!" : "Daily level done!";
}

void WinWindow::processLastReward() {
    const std::shared_ptr<Reward> reward = RewardManager::getInstance().getLastReward();
    // Offered once the coins are counted in, and only for coins: until then the label holds no
    // amount, and an ad for twice nothing would be a broken promise.
    doubleCoinsButton->setActive(false);
    GameSystem::SequencePlayer* player = sequencePlayer.get();
    if (!reward || !player) {
        return;
    }
    // The counts fly in one after the other; a placeholder "0" beside the coin until then reads
    // as a reward of nothing.
    starsLabel->setText("");
    coinsLabel->setText("");
    eggsLabel->setText("");
    GameSystem::Daily::DailyLevel& daily = GameSystem::Daily::DailyLevel::getInstance();
    const bool isDaily = daily.isPlaying();
    starsRow->setActive(!isDaily);
    eggsRow->setActive(isDaily);
    if (isDaily) {
        messageLabel->setText(dailyMessage(daily.streak(), reward->eggs > 0));
    }
    // The values of the moment the window opened: the labels must not show a doubling that
    // happens while the window closes.
    const int first = isDaily ? reward->eggs : reward->stars;
    const int coins = reward->coins;
    engine::Ref<WinWindow> self(this);
    GameSystem::MethodSequence sequence;
    sequence.addMethod(
        0.3f, 0.5f,
        [self, first, isDaily] {
            if (WinWindow* w = self.get()) {
                (isDaily ? w->eggsRewardAnimator : w->starsRewardAnimator)->play(first);
            }
        },
        [self, first, isDaily] {
            if (WinWindow* w = self.get()) {
                (isDaily ? w->eggsLabel : w->starsLabel)->setText(std::to_string(first));
            }
        });
    sequence.addMethod(
        0.3f, 0.5f,
        [self, coins] {
            if (WinWindow* w = self.get()) {
                w->coinsRewardAnimator->play(coins);
            }
        },
        [self, coins] {
            WinWindow* w = self.get();
            if (!w) {
                return;
            }
            w->coinsLabel->setText(std::to_string(coins));
            w->shownCoins_ = coins;
            w->doubleCoinsButton->setActive(coins > 0);
        });
    player->playSequence(sequence);
}

// The win's bookkeeping, in order: the level recorded the reward and moved the level number on;
// the level number is saved here, on the way out; the farm adds the reward when it loads and saves
// it (FarmManager::processFarmLoaded).
void WinWindow::continuePlay() {
    LevelExits::leaveToFarm(*this);
}

void WinWindow::continueDoubleCoins() {
    // Twice what the player was shown, nothing before the coins were counted in.
    const int shown = shownCoins_;
    if (shown <= 0 || !RewardManager::getInstance().getLastReward()) {
        return;
    }
    engine::Ref<WinWindow> self(this);
    Ads::AdPlayer::current().showRewardedAd([self, shown] {
        const int doubled = Aspects::saturatingAdd(shown, shown);
        if (const std::shared_ptr<Reward> reward = RewardManager::getInstance().getLastReward()) {
            reward->coins = doubled;
        }
        if (WinWindow* w = self.get()) {
            w->countInDoubledCoins(doubled);
        }
    });
}

void WinWindow::countInDoubledCoins(int doubled) {
    doubleCoinsButton->setActive(false);
    GameSystem::SequencePlayer* player = sequencePlayer.get();
    if (!player) {
        continuePlay();
        return;
    }
    // The player sees what the ad paid for, the second lot of coins flying in onto the first,
    // before the farm takes the window's place. Continue still leaves at once.
    engine::Ref<WinWindow> self(this);
    const int added = doubled - shownCoins_;
    GameSystem::MethodSequence sequence;
    sequence.addMethod(
        0.2f, DOUBLED_COINS_SHOWN_SECONDS,
        [self, added] {
            if (WinWindow* w = self.get()) {
                w->coinsRewardAnimator->play(added);
            }
        },
        [self, doubled] {
            if (WinWindow* w = self.get()) {
                w->coinsLabel->setText(std::to_string(doubled));
                w->messageLabel->setText(COINS_DOUBLED_MESSAGE);
                w->shownCoins_ = doubled;
            }
        });
    sequence.addMethod(0.f, 0.f, [self] {
        WinWindow* w = self.get();
        if (w && w->isWindowActive()) {
            w->continuePlay();
        }
    });
    player->playSequence(sequence);
}

} // namespace Ui::Windows

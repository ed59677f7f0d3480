/*
 * Creates the pending reward and later pays it into the game state, at most once.
 */
#include "Scripts/GameSystem/Level/RewardManager.h"

#include "Scripts/GameSystem/GameDataManager.h"

namespace GameSystem::Level {

void RewardManager::createLastReward(int stars, int coins, int eggs) {
    auto reward = std::make_shared<Reward>();
    reward->stars = stars;
    reward->coins = coins;
    reward->eggs = eggs;
    reward->showWishWindowAfterProcessing = true;
    lastReward = std::move(reward);
}

bool RewardManager::applyLastReward() {
    // The local pointer keeps the reward alive while it is paid out, whatever happens to the
    // member meanwhile.
    const std::shared_ptr<Reward> reward = lastReward;
    if (!reward) {
        return false;
    }
    GameDataManager& data = GameDataManager::getInstance();
    data.stars().add(reward->stars);
    data.coins().add(reward->coins);
    data.eggs().add(reward->eggs);
    // Without this a second call would pay the same reward again; now it returns false.
    lastReward.reset();
    return true;
}

} // namespace GameSystem::Level

#include "Scripts/GameSystem/Level/RewardManager.h"

namespace GameSystem::Level {

void RewardManager::createLastReward(int stars, int coins, int eggs) {
    auto reward = std::make_shared<Reward>();
    reward->stars = stars;
    reward->coins = coins;
    reward->eggs = eggs;
    reward->showWishWindowAfterProcessing = true;
    lastReward = std::move(reward);
}

} // namespace GameSystem::Level

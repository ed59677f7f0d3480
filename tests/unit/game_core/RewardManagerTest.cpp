#include "Scripts/GameSystem/Level/RewardManager.h"

#include <gtest/gtest.h>

namespace {

using GameSystem::Level::RewardManager;

TEST(RewardManager, HoldsOneSharedPendingReward) {
    auto& manager = RewardManager::getInstance();
    manager.clearLastReward();
    EXPECT_EQ(manager.getLastReward(), nullptr);

    manager.createLastReward(1, 7, 0);
    auto first = manager.getLastReward();
    manager.createLastReward(0, 0, 3); // replaces the first
    auto pending = manager.getLastReward();
    ASSERT_NE(pending, nullptr);
    EXPECT_EQ(pending->stars, 0);
    EXPECT_EQ(pending->coins, 0);
    EXPECT_EQ(pending->eggs, 3);
    EXPECT_TRUE(pending->showWishWindowAfterProcessing);
    EXPECT_EQ(first->coins, 7); // a holder of the old reward keeps it unchanged

    pending->coins *= 2; // the win window doubles the coins in place
    pending->coins += 10;
    EXPECT_EQ(manager.getLastReward()->coins, 10);

    manager.clearLastReward();
    EXPECT_EQ(manager.getLastReward(), nullptr);
    EXPECT_FLOAT_EQ(RewardManager::TIME_REWARD_DIVIDER, 10.0f);
}

} // namespace

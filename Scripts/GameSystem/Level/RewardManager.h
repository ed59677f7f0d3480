#pragma once

#include "Scripts/GameSystem/Level/Reward.h"
#include "Scripts/GameSystem/SingletonBase.h"

#include <memory>

namespace GameSystem::Level {

// Holds the reward between a won level and the farm that applies it. Memory only: never saved.
class RewardManager : public SingletonBase<RewardManager> {
public:
    // Seconds of level time left per coin of the win reward.
    static constexpr float TIME_REWARD_DIVIDER = 10.0f;

    // Replaces whatever reward was waiting. A caller still holding the previous reward keeps
    // that object; it no longer is the pending one.
    void createLastReward(int stars, int coins, int eggs);
    // The pending reward itself (changes made through it are what later readers see), or null.
    std::shared_ptr<Reward> getLastReward() const { return lastReward; }
    void clearLastReward() { lastReward.reset(); }
    // Adds the pending reward's stars, coins and eggs to the game state and clears it; false when
    // none was pending. The farm does this on arrival, and a game closed before it does it too.
    bool applyLastReward();

protected:
    RewardManager() = default;

private:
    std::shared_ptr<Reward> lastReward;
};

} // namespace GameSystem::Level

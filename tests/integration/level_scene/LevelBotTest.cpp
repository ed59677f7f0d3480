// The players of barnfling-levels on the real level scene: the aiming one wins where aim
// matters, and every shipped level stays within the aiming player's reach.
#include "tests/integration/level_scene/LevelSceneFixture.h"

#include "app/barnfling-levels/LevelSimulation.h"

namespace level_scene_tests {

namespace {

struct Tally {
    int wins = 0;
    int eggs = 0;
};

} // namespace

class LevelBotTest : public LevelSceneTest {
protected:
    Tally playSeeds(int level, content::Player player, int seeds) {
        Tally t;
        for (int seed = 1; seed <= seeds; ++seed) {
            engine::SettingsStore::resetInstance();
            GameSystem::GameDataManager::discardInstance();
            const content::PlayResult r =
                content::simulateLevel(level, static_cast<std::uint64_t>(seed), player);
            t.wins += r.won ? 1 : 0;
            t.eggs += r.eggsSpent;
        }
        return t;
    }
};

// Level 12 of the test levels: one egg off to the left at (-2, -2.9), water over the rest of the
// field, 3 s (three kicks) for a hatchling. A kick that misses the egg drowns; one at random mostly misses.
TEST_F(LevelBotTest, TheAimingPlayerBeatsTheRandomOneWhereAimMatters) {
    const Tally random = playSeeds(12, content::Player::random, 8);
    const Tally aiming = playSeeds(12, content::Player::aiming, 8);
    EXPECT_EQ(aiming.wins, 8);
    EXPECT_LE(random.wins, 4);
    EXPECT_LT(aiming.eggs, random.eggs);
}

// The bar of the shipped levels (checked on 50 seeds by `make levels`): the aiming player wins
// 80 % of the plays, 95 % of the first five. Three fixed seeds here, of which the first five
// levels must win all and the others two: a level that slips well below the bar fails here.
TEST_F(LevelBotTest, TheAimingPlayerWinsEveryShippedLevel) {
    engine::Resources::setAssetsDir("");
    const auto levels = GameSystem::Level::LevelManager::readConfigResource();
    ASSERT_GE(levels.size(), 30u);
    for (const auto& [number, level] : levels) {
        SCOPED_TRACE("level " + std::to_string(number));
        EXPECT_GE(playSeeds(number, content::Player::aiming, 3).wins, number < 5 ? 3 : 2);
    }
}

} // namespace level_scene_tests

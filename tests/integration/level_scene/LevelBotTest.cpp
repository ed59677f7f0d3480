// The players of barnfling-levels on the real level scene: the aiming one wins where aim
// matters, and every shipped level stays within the aiming player's reach.
#include "tests/integration/level_scene/LevelSceneFixture.h"

#include "app/barnfling-levels/LevelSimulation.h"

namespace level_scene_tests {

namespace {

// A play is some thousand frames of the full scene; under the sanitizers, which run it tens of
// times slower, two seeds per level keep the check within the suite's time. One seed was too few:
// a level the aiming player wins nine times in ten loses one seed in ten, and a sanitizer build's
// arithmetic differs enough from the release build's to pick another play.
// With some ninety levels, the sanitizer build plays a sample: the first five and every third
// one after them (`make levels` plays them all on 50 seeds).
#if defined(__SANITIZE_ADDRESS__)
constexpr int SHIPPED_SEEDS = 2;
constexpr int SHIPPED_STRIDE = 3;
#else
constexpr int SHIPPED_SEEDS = 3;
constexpr int SHIPPED_STRIDE = 1;
#endif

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
// 80 % of the plays of every level (they are made to win 95 %). A few fixed seeds here, of which
// the first five levels must win all and the others all but one: a level that slips well below
// the bar fails here.
TEST_F(LevelBotTest, TheAimingPlayerWinsEveryShippedLevel) {
    engine::Resources::setAssetsDir("");
    const auto levels = GameSystem::Level::LevelManager::readConfigResource();
    ASSERT_GE(levels.size(), 90u);
    for (const auto& [number, level] : levels) {
        if (number >= 5 && (number - 5) % SHIPPED_STRIDE != 0) {
            continue;
        }
        SCOPED_TRACE("level " + std::to_string(number));
        const int wins = playSeeds(number, content::Player::aiming, SHIPPED_SEEDS).wins;
        EXPECT_GE(wins, number < 5 ? SHIPPED_SEEDS : SHIPPED_SEEDS - 1);
    }
}

} // namespace level_scene_tests

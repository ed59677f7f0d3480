// The last egg plays out: out of eggs is decided once it has come to rest without the goals met,
// and a kick of it that meets them wins the level. Real physics, the real level scene.
#include "tests/integration/windows/LevelWindowsFixture.h"

#include "Scripts/Ui/Windows/EggShop/EggShopWindow.h"
#include "Scripts/Ui/Windows/OutOfEggsDialog.h"
#include "Scripts/Ui/Windows/WinWindow.h"

namespace level_windows_tests {

using Ui::Windows::OutOfEggsDialog;
using Ui::Windows::WinWindow;

class LastEggTest : public LevelWindowsTest {
protected:
    void SetUp() override {
        LevelWindowsTest::SetUp();
        outOfEggsHeard = GameSystem::Events::LevelEventBus::getInstance().onOutOfEggs.connect(
            engine::HandlerId::of(this, 1), [this] { ++outOfEggs; });
    }
    int outOfEggs = 0;
    engine::Subscription outOfEggsHeard;
};

// Level 0 asks for one hatchling and its egg stands straight ahead: the last egg kicked at it wins.
TEST_F(LastEggTest, ALevelWonWithTheLastEggIsWon) {
    stats().eggs.setValue(1);
    startLevel(0);
    kickAt(0.f);
    EXPECT_EQ(stats().eggs.value(), 0);
    EXPECT_FALSE(isOpen<OutOfEggsDialog>()) << "the egg is still in flight";
    for (int i = 0; i < 360 && bus.levelWin.empty(); ++i) {
        frame();
    }
    ASSERT_EQ(bus.goalsComplete.size(), 1u);
    ASSERT_EQ(bus.levelWin.size(), 1u);
    EXPECT_TRUE(isOpen<WinWindow>());
    runFor(6.f);
    EXPECT_EQ(outOfEggs, 0);
    EXPECT_FALSE(isOpen<OutOfEggsDialog>());
    ASSERT_TRUE(tap("ContinueButton"));
    runFor(0.5f);
    EXPECT_TRUE(leftForTheFarm());
    EXPECT_EQ(savedState().availableLevel, 1);
}

// A last egg that misses: nothing waits at the launcher (it offers nothing it cannot kick), and
// "Out of eggs" opens once, when the egg has come to rest, not while it rolls. Eggs from the shop
// bring the launcher back.
TEST_F(LastEggTest, OutOfEggsComesOnceTheLastEggHasComeToRest) {
    stats().eggs.setValue(1);
    stats().coins.setValue(50);
    startLevel(0);
    kickAt(30.f);
    const float kickedAt = engine::Time::time();
    runFor(0.8f);
    EXPECT_FALSE(isOpen<OutOfEggsDialog>());
    EXPECT_FALSE(paused());
    runFor(0.4f);
    EXPECT_TRUE(launcher()->isWaitingForEggs());
    EXPECT_FALSE(launcher()->spawnedObject);
    EXPECT_TRUE(launcher()->canKick);
    for (int i = 0; i < 360 && !isOpen<OutOfEggsDialog>(); ++i) {
        frame();
    }
    ASSERT_TRUE(isOpen<OutOfEggsDialog>());
    EXPECT_LE(engine::Time::time() - kickedAt, GameSystem::GameProcessor::OUT_OF_EGGS_WAIT + 0.1f);
    const engine::Rigidbody* egg = launcher()->lastKickedBody();
    ASSERT_TRUE(egg);
    EXPECT_LT(glm::length(egg->velocity()), GameSystem::GameProcessor::REST_SPEED);
    runFor(3.f);
    EXPECT_EQ(outOfEggs, 1);

    ASSERT_TRUE(tap("GetEggsButton"));
    runFor(0.3f);
    ASSERT_TRUE(tap("BuyWithCoinsButton"));
    ASSERT_TRUE(tap("CloseButton"));
    runFor(0.5f);
    EXPECT_FALSE(isOpen<OutOfEggsDialog>());
    EXPECT_FALSE(paused());
    EXPECT_TRUE(launcher()->spawnedObject) << "the next egg waits";
    runFor(6.f);
    EXPECT_EQ(outOfEggs, 1);
}

// A level entered without eggs (straight from the command line) still reaches the way on.
TEST_F(LastEggTest, ALevelEnteredWithoutEggsOffersTheShop) {
    stats().eggs.setValue(0);
    startLevel(0);
    EXPECT_FALSE(launcher()->spawnedObject);
    runFor(GameSystem::GameProcessor::OUT_OF_EGGS_WAIT + 0.2f);
    EXPECT_TRUE(isOpen<OutOfEggsDialog>());
    EXPECT_TRUE(shown("GetEggsButton"));
}

} // namespace level_windows_tests

#include "tests/integration/level_rules/PlayfieldScene.h"

#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>

namespace level_tests {
namespace {

using K = MergeObjectLevel;
using Ui::Widgets::LevelTimer;

// A level scene with the real launcher, the timer and both processors, built in the order a
// scene wakes its objects.
class OutcomeTest : public PlayfieldTest {
protected:
    void makeScene(Levels levels, bool settle = true) {
        makeLevelManager(std::move(levels));
        makeMergeObjectProvider();
        timer = &makeTimer();
        makeGoalProcessor();
        processor = &makeGameProcessor();
        launcher = &makeLauncher();
        processor->launcherController = engine::Ref<GameItems::LauncherController>(launcher);
        processor->goalWinEffectPrefab = effectTemplate(0.f, 1.f);
        processor->goalWinEffectPrefab->name = "GoalWinEffect";
        if (settle) {
            // The layout placement clears the animals standing under the level manager.
            world->runFor(0.15f);
        }
    }
    // Two deployed eggs running into each other.
    void breedHatchling(float z = 0.f) {
        MergeObject& egg = spawnAnimal(K::egg, {-2.f, 0.5f, z});
        spawnAnimal(K::egg, {0.f, 0.5f, z});
        egg.getComponent<engine::Rigidbody>()->setVelocity({4.f, 0.f, 0.f});
    }
    bool launcherOff() const { return !launcher->canKick && !launcher->sceneObject().activeSelf(); }

    LevelTimer* timer = nullptr;
    GameSystem::GameProcessor* processor = nullptr;
    GameItems::LauncherController* launcher = nullptr;
};

TEST_F(OutcomeTest, AWinSwitchesTheLauncherOffRecordsTheRewardAndAnnouncesItOneAndAHalfRealSecondsLater) {
    // Only level 0 is configured: winning it moves availableLevel past the last level.
    makeScene(levelsOf(levelWith({{K::hatchling, 1, 0}}, 100)));
    MergeObject& farEgg = spawnAnimal(K::egg, {0.f, 0.5f, 20.f});
    world->run(1);
    ASSERT_NE(launcher->spawnedObject.get(), nullptr);
    EventRecorder events;
    breedHatchling();
    while (events.count("goalsComplete") == 0 && engine::Time::realtimeSinceStartup() < 5.f) {
        world->run(1);
    }
    ASSERT_EQ(events.count("goalsComplete"), 1);
    const float wonAt = *events.firstTime("goalsComplete");
    const float timeLeftAtWin = timer->levelTimeLeft.value();

    EXPECT_TRUE(launcherOff());
    auto reward = GameSystem::Level::RewardManager::getInstance().getLastReward();
    ASSERT_NE(reward, nullptr);
    EXPECT_EQ(reward->stars, 1);
    EXPECT_EQ(reward->coins, static_cast<int>(timeLeftAtWin / 10.f));
    EXPECT_EQ(reward->coins, 9);
    EXPECT_EQ(reward->eggs, 0);
    EXPECT_EQ(game().getCurrentLevel(), 1);

    // The win effects are on the won level's goal animals only, and the win sound plays.
    const std::vector<MergeObject*> animals = liveAnimals();
    int withEffect = 0;
    for (MergeObject* m : animals) {
        engine::SceneObject* effect = m->sceneObject().find("GoalWinEffect");
        EXPECT_EQ(effect != nullptr, m->objectLevelLevel == K::hatchling);
        if (effect) {
            ++withEffect;
            EXPECT_TRUE(effect->getComponent<engine::ParticleSystem>()->isPlaying());
        }
    }
    EXPECT_EQ(withEffect, 1);
    EXPECT_EQ(farEgg.sceneObject().find("GoalWinEffect"), nullptr);
    EXPECT_EQ(processor->sfxSource->oneShotCount(), 1u);

    // A window pausing the game does not hold the real-time sequence back.
    engine::Time::setTimeScale(0.f);
    world->runFor(1.4f);
    EXPECT_EQ(events.count("levelWin"), 0);
    world->runFor(0.2f);
    ASSERT_EQ(events.count("levelWin"), 1);
    EXPECT_NEAR(*events.firstTime("levelWin") - wonAt, 1.5f, 1.f / 60.f + 1e-3f);
    EXPECT_EQ(events.count("timeUp"), 0);
}

// A won level's clock stops with the win: time running out in the 1.5 s before the win window
// would open the out-of-time dialog over it, whose replay would start the next level and drop the
// star just won.
TEST_F(OutcomeTest, AWinStopsTheTimerSoTimeCannotRunOutBeforeTheWinWindow) {
    Levels levels = levelsOf(levelWith({{K::hatchling, 1, 0}}, 2));
    levels.add(1, Level{});
    makeScene(std::move(levels));
    world->runFor(0.75f);
    EventRecorder events;
    breedHatchling();
    world->runFor(3.f);
    ASSERT_EQ(events.count("goalsComplete"), 1);
    EXPECT_EQ(events.count("timeUp"), 0);
    EXPECT_EQ(events.count("levelWin"), 1);
    EXPECT_FALSE(timer->isCounting());
    EXPECT_GT(timer->levelTimeLeft.value(), 0.f);
    EXPECT_EQ(GameSystem::Level::RewardManager::getInstance().getLastReward()->coins, 0);
    EXPECT_EQ(game().getCurrentLevel(), 1);
}

TEST_F(OutcomeTest, TheTimerRunsOutOnceInTheStepItReachesZeroAndSwitchesTheLauncherOff) {
    makeScene(levelsOf(levelWith({{K::goose, 1, 0}}, 90)), false);
    engine::Text& label = *timer->timerLabel;
    EXPECT_EQ(label.text(), "01:30");
    EXPECT_TRUE(timer->isCounting());
    EventRecorder events;
    float lastLeft = timer->levelTimeLeft.value();
    float timeUpAt = -1.f;
    int stepsAfterTimeUp = 0;
    // Physics steps only: the timer's clock, 0.02 s each.
    timer->levelTimeLeft.onChange.subscribe(engine::HandlerId::of(this, 1), [&](auto&, float, float v) {
        EXPECT_NEAR(lastLeft - v, engine::Time::fixedDeltaTime(), 1e-4f);
        lastLeft = v;
        if (timeUpAt >= 0.f) {
            ++stepsAfterTimeUp;
        }
    });
    // 95 s of frames, counted: a clock that stood still would fail the test, not hang it.
    for (int frame = 0; frame < 1900; ++frame) {
        world->run(1, 0.05f);
        if (timeUpAt < 0.f && events.count("timeUp") == 1) {
            timeUpAt = engine::Time::time();
        }
        if (engine::Time::time() > 60.5f && engine::Time::time() < 60.6f) {
            EXPECT_EQ(label.text(), "00:29");
        }
    }
    EXPECT_EQ(events.count("timeUp"), 1);
    EXPECT_NEAR(timeUpAt, 90.f, 0.1f);
    EXPECT_EQ(stepsAfterTimeUp, 0) << "counting stops in the step of time-up";
    EXPECT_LE(timer->levelTimeLeft.value(), 0.f);
    EXPECT_GT(timer->levelTimeLeft.value(), -0.021f);
    EXPECT_FALSE(timer->isCounting());
    // Time that ran out reads as none left, never as "no limit".
    EXPECT_EQ(label.text(), "00:00");
    EXPECT_TRUE(launcherOff());
}

TEST_F(OutcomeTest, TimeUpComesOnceEvenWhenOneOfItsListenersFails) {
    EventRecorder events;
    // Heard before the timer's own stop, and failing: the raise ends there.
    LevelEventBus::getInstance().onTimeUp.subscribe(
        engine::HandlerId::of(this, 2), [] { throw std::runtime_error("a listener that fails"); });
    makeScene(levelsOf(levelWith({{K::goose, 1, 0}}, 1)), false);
    engine::log::Capture log;
    world->runFor(3.f);
    LevelEventBus::getInstance().onTimeUp.unsubscribe(engine::HandlerId::of(this, 2));
    EXPECT_EQ(events.count("timeUp"), 1);
    EXPECT_EQ(log.count("a listener that fails"), 1u);
    EXPECT_FALSE(timer->isCounting());
    EXPECT_EQ(timer->timerLabel->text(), "00:00");
}

TEST_F(OutcomeTest, APauseHoldsTheTimerAndALevelWithoutALimitNeverRunsOut) {
    makeScene(levelsOf(levelWith({{K::goose, 1, 0}}, 90)), false);
    world->runFor(10.f);
    const float left = timer->levelTimeLeft.value();
    EXPECT_NEAR(left, 80.f, 0.05f);
    const std::string shown = timer->timerLabel->text();
    EXPECT_EQ(shown, "01:20");
    engine::Time::setTimeScale(0.f);
    world->runFor(30.f);
    EXPECT_EQ(timer->levelTimeLeft.value(), left);
    EXPECT_EQ(timer->timerLabel->text(), shown);
    engine::Time::setTimeScale(1.f);

    for (int limit : {0, -5}) {
        world.emplace();
        makeScene(levelsOf(levelWith({{K::goose, 1, 0}}, limit)));
        EventRecorder events;
        EXPECT_EQ(timer->timerLabel->text(), "∞");
        world->runFor(120.f, 0.1f);
        EXPECT_EQ(timer->timerLabel->text(), "∞");
        EXPECT_EQ(timer->levelTimeLeft.value(), 0.f);
        EXPECT_FALSE(timer->isCounting());
        EXPECT_EQ(events.count("timeUp"), 0);
        EXPECT_FALSE(launcherOff());
    }
}

} // namespace
} // namespace level_tests

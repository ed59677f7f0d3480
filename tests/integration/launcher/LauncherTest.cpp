/*
 * Drives a launcher through simulated touches and mouse moves and checks the turn, the kick, the
 * egg count and the next animal. A test first sets the fixture's fields, such as the sensitivity,
 * the goals or the eggs, and then calls buildScene(), which puts them into effect. Input goes in
 * by swipe(), tap() or a lambda run within a frame, and the results are read from the scene's live
 * objects. Time moves on only through the frame helpers, so waits are counted in simulated
 * seconds.
 */
#include "tests/integration/launcher/LevelScene.h"

#include "Scripts/GameSystem/Events/LevelEventBus.h"

#include "engine/audio/AudioClip.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"

#include <cmath>
#include <memory>
#include <string>

namespace {

using GameSystem::MergeObjectLevel;
using launcher_tests::LevelScene;

class Launcher : public LevelScene {};

TEST_F(Launcher, FirstAnimalWaitsAtTheLauncherUnderTheLevelManager) {
    buildScene();
    GameItems::MergeObject* animal = waiting();
    ASSERT_NE(animal, nullptr);
    EXPECT_EQ(animal->objectLevelLevel, MergeObjectLevel::egg);
    EXPECT_TRUE(animal->isAtSpawner);
    EXPECT_FALSE(animal->isDeployed);
    EXPECT_EQ(animal->sceneObject().parent(), &GameSystem::Level::LevelManager::getInstance()->sceneObject());
    EXPECT_EQ(animal->transform().position(), launcher->transform().position());
    // Kinematic, so physics does not move the animal while it waits; the kick has to switch this
    // off before a velocity can carry it.
    EXPECT_TRUE(animal->getComponent<engine::Rigidbody>()->isKinematic());
}

// The kick sets a change of velocity, not a force shared out over the mass: 0.2 and 25 must leave
// at the same speed.
TEST_F(Launcher, KickChangesTheVelocityAlongTheAimWhateverTheMass) {
    launchSfx = {std::make_shared<engine::AudioClip>("kick1", 0.3f),
                 std::make_shared<engine::AudioClip>("kick2", 0.3f)};
    for (float mass : {0.2f, 1.f, 25.f}) {
        SCOPED_TRACE(mass);
        animalMass = mass;
        // Building again starts afresh: the counts below (one animal, 9 eggs, one sound) hold in
        // each round only because nothing carries over from the round before.
        buildScene();
        swipe(500.f, 300.f); // 0.3 of the width at 100 degrees per width: 30 degrees
        EXPECT_NEAR(yaw(launcher->transform()), 30.f, 1e-3f);
        EXPECT_EQ(launcher->spawnedObject.get(), nullptr);

        auto animals = engine::findObjectsOfType<GameItems::MergeObject>();
        ASSERT_EQ(animals.size(), 1u);
        GameItems::MergeObject& kicked = *animals.front();
        // A yaw of 0 looks along +Z, so the aim is (sin 30, 0, cos 30) = (0.5, 0, 0.866). Times
        // 17.2 that is about (8.6, 0, 14.9).
        const glm::vec3 expected =
            glm::vec3(std::sin(glm::radians(30.f)), 0.f, std::cos(glm::radians(30.f))) * 4.f * 4.3f;
        const glm::vec3 velocity = kicked.getComponent<engine::Rigidbody>()->velocity();
        EXPECT_NEAR(glm::length(velocity - expected), 0.f, 1e-3f);
        EXPECT_FALSE(kicked.getComponent<engine::Rigidbody>()->isKinematic());
        EXPECT_FALSE(kicked.isAtSpawner);
        EXPECT_TRUE(kicked.isDeployed);
        EXPECT_FLOAT_EQ(processor->kickForce, 4.f * 4.3f);
        EXPECT_EQ(eggCount(), 9);
        const engine::AudioSource& audio = *launcher->getComponent<engine::AudioSource>();
        EXPECT_EQ(audio.oneShotCount(), 1u);
        // Either clip may be picked, so the test accepts both.
        EXPECT_TRUE(audio.lastOneShotClip() == launchSfx[0] || audio.lastOneShotClip() == launchSfx[1]);
        const glm::vec3 before = kicked.transform().position();
        frames(6);
        // Six frames are 0.1 s, in which 17.2 units a second cover 1.72 units.
        EXPECT_NEAR(glm::length(kicked.transform().position() - before), 0.1f * 17.2f, 0.05f); // it flies
    }
}

TEST_F(Launcher, NextAnimalComesOneSecondOfGameTimeLaterAndWaitsOutAPause) {
    buildScene();
    tap();
    EXPECT_EQ(waiting(), nullptr);
    // The two waits straddle the second: nothing at 0.85 s, an animal by 1.05 s.
    runFor(0.85f);
    EXPECT_EQ(waiting(), nullptr);
    runFor(0.2f);
    ASSERT_NE(waiting(), nullptr);
    EXPECT_TRUE(waiting()->isAtSpawner);

    // A kick, then a pause: the spawn waits for the game to go on.
    tap();
    auto& scenes = GameSystem::GameSceneManager::getInstance();
    // Paused right after the kick, so nearly the whole second is still to run. The 3 s of pause
    // must not count towards it: after resuming, 0.85 s is again too short and 1.05 s enough.
    scenes.pauseGame();
    runFor(3.f);
    EXPECT_EQ(waiting(), nullptr);
    scenes.resumeGame();
    runFor(0.85f);
    EXPECT_EQ(waiting(), nullptr);
    runFor(0.2f);
    EXPECT_NE(waiting(), nullptr);
}

TEST_F(Launcher, OnlyEggsCostAnEgg) {
    goals = {MergeObjectLevel::egg}; // the launcher then offers hatchlings
    buildScene();
    ASSERT_NE(waiting(), nullptr);
    EXPECT_EQ(waiting()->objectLevelLevel, MergeObjectLevel::hatchling);
    tap();
    EXPECT_EQ(eggCount(), 10);
    // Shows that the kick did happen; without it the unchanged count of 10 would also fit a tap
    // that did nothing.
    EXPECT_FLOAT_EQ(processor->kickForce, 17.2f);
}

// With the last egg kicked the launcher offers nothing (not even an animal that costs no egg)
// until eggs come again; then the next animal waits at once.
TEST_F(Launcher, AfterTheLastEggNothingWaitsUntilEggsComeAgain) {
    eggs = 1;
    buildScene();
    tap();
    EXPECT_EQ(eggCount(), 0);
    // Past the one-second delay, so the next animal would be here if there were eggs for it.
    runFor(1.05f);
    EXPECT_TRUE(launcher->sceneObject().activeSelf());
    EXPECT_TRUE(launcher->isWaitingForEggs());
    EXPECT_EQ(launcher->spawnedObject.get(), nullptr);
    // The one animal is the egg already kicked.
    EXPECT_EQ(engine::findObjectsOfType<GameItems::MergeObject>().size(), 1u);

    // Touches still show and hide the aiming line, and nothing else happens.
    frame([] { engine::Input::mouseDown(engine::Input::PRIMARY_BUTTON, {500.f, 500.f}); });
    EXPECT_TRUE(line->enabled());
    frame([] { engine::Input::mouseUp(engine::Input::PRIMARY_BUTTON, {500.f, 500.f}); });
    EXPECT_FALSE(line->enabled());
    runFor(2.f);
    EXPECT_EQ(engine::findObjectsOfType<GameItems::MergeObject>().size(), 1u);

    // No frame runs between this and the checks: the launcher spawns within the change of the
    // value itself.
    GameSystem::GameDataManager::getInstance().eggs().setValue(5);
    EXPECT_FALSE(launcher->isWaitingForEggs());
    EXPECT_NE(waiting(), nullptr);
    EXPECT_EQ(engine::findObjectsOfType<GameItems::MergeObject>().size(), 2u);
}

TEST_F(Launcher, SwipesTurnFromWhereTheLastOneEndedWithinSixtyDegrees) {
    sensitivity = 200.f;
    buildScene();
    // Half the width at 200 degrees a width asks for 100 degrees and is held at 60.
    swipe(500.f, WIDTH / 2.f);
    EXPECT_NEAR(launcher->getCurrentAngle(), 60.f, 1e-4f);
    EXPECT_NEAR(yaw(launcher->transform()), 60.f, 1e-3f);
    // A quarter back is -50 degrees, counted from the held 60 and so ending at 10. Had the
    // overshoot been kept, it would end at 50.
    swipe(500.f, -WIDTH / 4.f);
    EXPECT_NEAR(launcher->getCurrentAngle(), 10.f, 1e-4f);
    EXPECT_NEAR(yaw(launcher->transform()), 10.f, 1e-3f);
    // The launcher turns about the vertical only.
    EXPECT_NEAR(launcher->transform().forward().y, 0.f, 1e-6f);
}

// At a low frame rate the last moves of a quick swipe come in the frame that lifts the finger (or
// the mouse): the turn is the swipe's whole length all the same, by any pointer and whatever the
// frames in between.
TEST_F(Launcher, ASwipeTurnsByItsWholeLengthWhenTheReleaseComesWithItsLastMoves) {
    sensitivity = 100.f;
    buildScene();
    struct Case {
        const char* what;
        bool touch;
        int framesBetween; // frames of moves before the one that moves and lifts
    } cases[] = {
        {"a flick: every move in the lifting frame", true, 0},
        {"a swipe of a few frames", true, 3},
        {"a mouse drag let go with its last move", false, 0},
    };
    // The launcher keeps its angle from case to case, so the expected angle adds up to 20, 40 and
    // 60. The last is just at the turning limit; another case to the same side would be cut short.
    float expected = 0.f;
    for (const Case& c : cases) {
        const glm::vec2 start{500.f, 600.f};
        const float dx = 200.f; // 0.2 of the width at 100 degrees a width: 20 degrees
        if (c.touch) {
            frame([&] { engine::Input::touchDown(0, start); });
        } else {
            frame([&] { engine::Input::mouseDown(engine::Input::PRIMARY_BUTTON, start); });
        }
        // These frames cover the first half of the swipe: for three frames dx is about 33, 67 and
        // 100 of the 200. The rest is left for the lifting frame. With 0 frames the loop is
        // skipped, and so is its division.
        for (int i = 1; i <= c.framesBetween; ++i) {
            const glm::vec2 at =
                start +
                glm::vec2(dx * 0.5f * static_cast<float>(i) / static_cast<float>(c.framesBetween), 0.f);
            frame([&] { c.touch ? engine::Input::touchMove(0, at) : engine::Input::mouseMove(at); });
        }
        const glm::vec2 end = start + glm::vec2(dx, 0.f);
        frame([&] {
            if (c.touch) {
                // Two moves and the release in one frame: the turn must take in both moves, not
                // just the last, and must do so before the touch ends.
                engine::Input::touchMove(0, end - glm::vec2(dx * 0.25f, 0.f));
                engine::Input::touchMove(0, end);
                engine::Input::touchUp(0, end);
            } else {
                engine::Input::mouseMove(end);
                engine::Input::mouseUp(engine::Input::PRIMARY_BUTTON, end);
            }
        });
        frames(2);
        expected += 20.f;
        EXPECT_NEAR(launcher->getCurrentAngle(), expected, 1e-3f) << c.what;
        EXPECT_NEAR(yaw(launcher->transform()), expected, 1e-3f) << c.what;
        frames(60); // the next animal
    }
}

TEST_F(Launcher, TouchUpInAPauseKicksNothingButKeepsTheAngle) {
    launchSfx = {std::make_shared<engine::AudioClip>("kick", 0.3f)};
    buildScene();
    GameItems::MergeObject* animal = waiting();
    ASSERT_NE(animal, nullptr);
    GameSystem::GameSceneManager::getInstance().pauseGame();
    swipe(500.f, 200.f); // 20 degrees
    // The same object, not a new one: the release neither kicked nor replaced it.
    EXPECT_EQ(waiting(), animal);
    EXPECT_TRUE(animal->getComponent<engine::Rigidbody>()->isKinematic());
    EXPECT_EQ(eggCount(), 10);
    EXPECT_EQ(launcher->getComponent<engine::AudioSource>()->oneShotCount(), 0u);
    EXPECT_NEAR(yaw(launcher->transform()), 20.f, 1e-3f);

    GameSystem::GameSceneManager::getInstance().resumeGame();
    swipe(500.f, 100.f); // on from 20
    EXPECT_NEAR(yaw(launcher->transform()), 30.f, 1e-3f);
    EXPECT_EQ(waiting(), nullptr);
}

TEST_F(Launcher, AimingLineShowsWhileATouchLastsAndItsTextureRuns) {
    buildScene();
    EXPECT_FALSE(line->enabled());
    frame([] { engine::Input::touchDown(0, {500.f, 500.f}); });
    EXPECT_TRUE(line->enabled());
    // Longer than a second, so the time has passed at least one whole number and an offset that
    // did not wrap would fail.
    runFor(1.25f);
    const float t = engine::Time::time();
    // The offset is minus the fraction of the game time: at 2.75 s it is -0.75, and it jumps back
    // to 0 at 3 s.
    EXPECT_NEAR(line->material().mainTextureOffset.x, -(t - std::floor(t)), 1e-4f);
    EXPECT_EQ(line->material().mainTextureOffset.y, 0.f);
    frame([] { engine::Input::touchUp(0, {500.f, 500.f}); });
    EXPECT_FALSE(line->enabled());
}

TEST_F(Launcher, MergesRaiseTheBestKindAndWithItTheOfferedKinds) {
    // Enough for 25 kicks even if all of them were eggs; the usual 10 could run out and leave
    // nothing waiting.
    eggs = 100;
    buildScene();
    EXPECT_EQ(launcher->maxLevel, MergeObjectLevel::egg);
    auto& bus = GameSystem::Events::LevelEventBus::getInstance();
    bus.triggerObjectMerged(MergeObjectLevel::chicken, MergeObjectLevel::goat);
    bus.triggerObjectMerged(MergeObjectLevel::egg, MergeObjectLevel::hatchling); // lower: no change
    EXPECT_EQ(launcher->maxLevel, MergeObjectLevel::goat);

    // The animal built before the merges is kicked by the first tap and not recorded. Comparing
    // whole sets also fails if the goat, the best kind itself, is ever offered.
    std::set<MergeObjectLevel> offered;
    for (int i = 0; i < 25; ++i) {
        tap();
        runFor(1.05f);
        ASSERT_NE(waiting(), nullptr);
        offered.insert(waiting()->objectLevelLevel);
    }
    EXPECT_EQ(offered, (std::set<MergeObjectLevel>{MergeObjectLevel::egg, MergeObjectLevel::hatchling,
                                                   MergeObjectLevel::chicken}));
}

TEST_F(Launcher, ASceneWithoutLevelManagerOrAnimalTemplatesIsAnErrorNotACrash) {
    struct Case {
        bool levelManager, provider;
        std::string error;
    };
    for (const Case& c : {Case{false, true, "The level scene has no level manager"},
                          Case{true, false, "The level scene has no merge object provider"}}) {
        SCOPED_TRACE(c.error);
        withLevelManager = c.levelManager;
        withAnimalProvider = c.provider;
        // Set up before the scene is built, since the error is logged during the building.
        engine::log::Capture log;
        buildScene();
        EXPECT_TRUE(log.contains(c.error)) << "the launcher names what its scene lacks";
        EXPECT_EQ(waiting(), nullptr);
        tap();
        // Longer than the one-second delay, so a spawn started by the tap would show.
        runFor(1.5f);
        EXPECT_EQ(eggCount(), 10);
        EXPECT_TRUE(engine::findObjectsOfType<GameItems::MergeObject>().empty());
    }
}

} // namespace

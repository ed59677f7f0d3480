// Playing the shipped level scene with real physics, through touches only.
#include "tests/integration/level_scene/LevelSceneFixture.h"

#include "Scripts/Effects/Sounds/BgMusicSource.h"
#include "Scripts/GameItems/Portal.h"
#include "Scripts/GameSystem/Level/RewardManager.h"
#include "Scripts/GameSystem/SceneNames.h"

#include "engine/physics/PhysicsWorld.h"

namespace level_scene_tests {

namespace {

namespace pf = content::playfield;
using Merge = BusLog::Merge;

float yawOf(glm::vec3 v) {
    return glm::degrees(std::atan2(v.x, v.z));
}

} // namespace

// Level 1 has eggs waiting at (-2, 1) and (2, 1). A merge is the same whichever of the two
// bodies joined the physics world first (and so whose contact handler runs first): the egg of
// the layout, older than the kicked one, or an egg made after the kick.
TEST_F(LevelSceneTest, AKickIntoAnEggMergesBothIntoOneHatchling) {
    for (bool targetMadeAfterKick : {false, true}) {
        SCOPED_TRACE(targetMadeAfterKick ? "target made after the kick" : "target of the layout");
        engine::World::reset();
        bus.clear();
        log.clear();
        startLevel(1);
        const glm::vec3 target{-2.f, pf::PLAY_HEIGHT, 1.f};
        if (targetMadeAfterKick) {
            // Take the layout's egg away, kick, then put an egg in the way.
            for (GameItems::MergeObject* m : animalsOf(MergeObjectLevel::egg)) {
                if (glm::distance(m->transform().position(), target) < 0.1f) {
                    engine::destroy(m->sceneObject());
                }
            }
            frame();
        }
        const std::size_t eggsBefore = animalsOf(MergeObjectLevel::egg).size();
        kickAt(aimAt(target));
        if (targetMadeAfterKick) {
            place(MergeObjectLevel::egg, target, true);
        }
        runFor(2.f);

        EXPECT_EQ(log.count("Merge!"), 1u);
        EXPECT_EQ(bus.merges, (std::vector<Merge>{{MergeObjectLevel::egg, MergeObjectLevel::hatchling}}));
        auto hatchlings = animalsOf(MergeObjectLevel::hatchling);
        ASSERT_EQ(hatchlings.size(), 1u);
        EXPECT_LT(glm::distance(hatchlings[0]->transform().position(), target), 1.f);
        EXPECT_TRUE(hatchlings[0]->isDeployed);
        EXPECT_FALSE(hatchlings[0]->getComponent<engine::Rigidbody>()->isKinematic());
        // Both eggs are gone; the launcher has put the next one out meanwhile.
        EXPECT_EQ(animalsOf(MergeObjectLevel::egg).size(), targetMadeAfterKick ? eggsBefore : eggsBefore - 1);
    }
}

// Level 0: one hatchling wins. The egg of the layout stands straight ahead of the launcher.
TEST_F(LevelSceneTest, AWonLevelPaysAStarAndTheTimeLeftAndAnnouncesTheWinOneAndAHalfSecondsLater) {
    startLevel(0);
    const int coinsBefore = stats().coins.value();
    kickAt(0.f);
    for (int i = 0; i < 120 && bus.goalsComplete.empty(); ++i) {
        frame();
    }
    ASSERT_EQ(bus.goalsComplete.size(), 1u);
    // The win window would pause the game now; the announcement runs in real time regardless.
    GameSystem::GameSceneManager::getInstance().pauseGame();
    runFor(2.f);

    auto reward = GameSystem::Level::RewardManager::getInstance().getLastReward();
    ASSERT_TRUE(reward);
    EXPECT_EQ(reward->stars, 1);
    EXPECT_GT(bus.timeLeftAtGoals, 50.f);
    EXPECT_EQ(reward->coins, static_cast<int>(bus.timeLeftAtGoals / 10.f));
    EXPECT_EQ(reward->eggs, 0);
    EXPECT_EQ(stats().availableLevel, 1);
    EXPECT_EQ(stats().coins.value(), coinsBefore); // paid on the farm, not here
    ASSERT_EQ(bus.levelWin.size(), 1u);
    EXPECT_NEAR(bus.levelWin[0] - bus.goalsComplete[0], 1.5f, DT + 1e-4f);
    EXPECT_FALSE(launcher()->canKick);
    EXPECT_FALSE(launcher()->sceneObject().activeSelf());
    EXPECT_TRUE(bus.timeUp.empty());
}

TEST_F(LevelSceneTest, ALevelRunsOutOfTimeOnceAndTheLauncherGoesOff) {
    startLevel(0); // 60 s
    const int eggs = stats().eggs.value();
    runFor(59.f);
    EXPECT_TRUE(bus.timeUp.empty());
    EXPECT_TRUE(launcher()->canKick);
    runFor(1.5f);
    ASSERT_EQ(bus.timeUp.size(), 1u);
    // The timer counts from the scene's creation, in physics steps.
    EXPECT_NEAR(bus.timeUp[0], 60.f, 0.05f);
    EXPECT_FALSE(launcher()->canKick);
    EXPECT_FALSE(launcher()->sceneObject().activeSelf());
    EXPECT_EQ(timer()->timerLabel->text(), "00:00");

    // Touches kick nothing any more, and time-up does not come again.
    swipe(0.f);
    runFor(5.f);
    EXPECT_EQ(bus.timeUp.size(), 1u);
    EXPECT_EQ(stats().eggs.value(), eggs);
    EXPECT_TRUE(bus.goalsComplete.empty());
}

TEST_F(LevelSceneTest, ASwipeOfHalfTheScreenTurnsTheLauncherToSixtyDegreesAndKicksThatWay) {
    startLevel(0);
    ASSERT_EQ(launcher()->sensitivity, 200.f);
    engine::Ref<engine::SceneObject> egg = launcher()->spawnedObject;
    ASSERT_TRUE(egg);
    swipe(WIDTH / 2.f);
    EXPECT_FLOAT_EQ(launcher()->getCurrentAngle(), 60.f);
    EXPECT_NEAR(yawOf(launcher()->transform().forward()), 60.f, 1e-3f);
    const glm::vec3 velocity = egg->getComponent<engine::Rigidbody>()->velocity();
    EXPECT_NEAR(yawOf(velocity), 60.f, 0.5f);
    EXPECT_NEAR(glm::length(velocity), pf::tuning::KICK_SPEED, 0.5f);
    EXPECT_FLOAT_EQ(processor()->kickForce, pf::tuning::KICK_SPEED);
}

// Level 3 has a blue portal at (-3.5, -3) facing up the field and an orange one at (3.5, 2) facing
// right. The scene is loaded twice in this run: the portals' fixed ids keep the link.
TEST_F(LevelSceneTest, APortalPairTeleportsBothWaysAndNotStraightBack) {
    const glm::vec3 blue{-3.5f, pf::PLAY_HEIGHT, -3.f};
    const glm::vec3 orange{3.5f, pf::PLAY_HEIGHT, 2.f};
    startLevel(3);
    startLevel(3);
    ASSERT_EQ(engine::findObjectsOfType<GameItems::Portal>().size(), 2u);

    struct Jump {
        glm::vec3 from, to;
    };
    const auto kickAndFollow = [&](glm::vec3 target) {
        engine::Ref<engine::SceneObject> egg = launcher()->spawnedObject;
        EXPECT_TRUE(egg);
        kickAt(aimAt(target));
        std::vector<Jump> jumps;
        glm::vec3 last = egg ? egg->transform().position() : glm::vec3(0.f);
        for (int i = 0; i < 300 && egg; ++i) {
            frame();
            if (!egg) {
                break;
            }
            const glm::vec3 now = egg->transform().position();
            if (glm::distance(now, last) > 2.f) {
                jumps.push_back({last, now});
            }
            last = now;
        }
        return jumps;
    };

    // An egg jumps once it touches the portal: from within the portal's half width (0.9) and its
    // own radius, a step of travel added.
    const float reach = 0.9f + content::animalTraits(MergeObjectLevel::egg).radius + 0.4f;
    const auto there = kickAndFollow(blue);
    ASSERT_EQ(there.size(), 1u);
    EXPECT_LT(glm::distance(there[0].from, blue), reach);
    EXPECT_LT(glm::distance(there[0].to, orange), 0.5f);

    const auto back = kickAndFollow(orange);
    ASSERT_EQ(back.size(), 1u);
    EXPECT_LT(glm::distance(back[0].from, orange), reach);
    EXPECT_LT(glm::distance(back[0].to, blue), 0.5f);
}

// Level 3 has an anvil (a foul obstacle) at (-1.2, -1.5). Animals resting around the
// launcher crowd its gate; the animal waiting at the launcher is not counted.
TEST_F(LevelSceneTest, AFoulWithSixAnimalsAtTheGateAsksForACleanupWithFiveItDoesNot) {
    // Eggs apart from each other, from the waiting one and from the straight kick's way.
    const glm::vec3 spots[] = {{-1.45f, 0.f, -7.5f}, {1.45f, 0.f, -7.5f}, {-2.3f, 0.f, -6.4f},
                               {2.3f, 0.f, -6.4f},   {-2.6f, 0.f, -8.3f}, {2.6f, 0.f, -8.3f}};
    for (int crowd : {5, 6}) {
        SCOPED_TRACE(crowd);
        engine::World::reset();
        bus.clear();
        startLevel(3);
        for (int i = 0; i < crowd; ++i) {
            place(MergeObjectLevel::egg, spots[i] + glm::vec3(0.f, pf::PLAY_HEIGHT, 0.f), false);
        }
        frame();
        kickAt(aimAt({-1.2f, pf::PLAY_HEIGHT, -1.5f}));
        runFor(1.f);
        EXPECT_EQ(bus.fouls.size(), 1u);
        EXPECT_EQ(bus.needsCleanup.size(), crowd > 5 ? 1u : 0u);
    }
}

TEST_F(LevelSceneTest, APauseStopsPhysicsTheTimerAndTheNextAnimalWhileRealTimeGoesOn) {
    auto& scenes = GameSystem::GameSceneManager::getInstance();
    GameSystem::GameDataManager::getInstance().enableLevel(1);
    engine::world().loadSceneNow(GameSystem::SceneNames::LEVEL);
    scenes.pauseGame();
    runFor(1.f);
    // The layout comes 0.1 s of real time after the scene starts, paused or not.
    EXPECT_TRUE(log.contains("Level configuration loaded."));
    EXPECT_EQ(animalsOf(MergeObjectLevel::egg).size(), 3u); // two of the layout, one waiting
    const float limit = static_cast<float>(
        GameSystem::Level::LevelManager::getInstance()->getCurrentLevel().levelParams.levelMaxTime);
    EXPECT_FLOAT_EQ(timer()->levelTimeLeft.value(), limit);

    scenes.resumeGame();
    engine::Ref<engine::SceneObject> kicked = launcher()->spawnedObject;
    kickAt(-30.f);
    ASSERT_FALSE(launcher()->spawnedObject);
    scenes.pauseGame();
    const glm::vec3 at = kicked->transform().position();
    const float left = timer()->levelTimeLeft.value();
    const auto steps = engine::PhysicsWorld::instance().stepCount();
    runFor(3.f);
    EXPECT_EQ(engine::PhysicsWorld::instance().stepCount(), steps);
    EXPECT_EQ(kicked->transform().position(), at);
    EXPECT_EQ(timer()->levelTimeLeft.value(), left);
    EXPECT_FALSE(launcher()->spawnedObject);

    scenes.resumeGame();
    runFor(1.f);
    EXPECT_TRUE(launcher()->spawnedObject);
    EXPECT_GT(glm::distance(kicked->transform().position(), at), 1.f);
    EXPECT_LT(timer()->levelTimeLeft.value(), left - 0.9f);
}

// Level 1's highest goal kind is the hatchling. Once the kick has bred one from the layout's egg
// at (-2, 1), a hatchling is put against it (the layout's animals move when hit, so one placed
// there before the kick would have been pushed off): two hatchlings give an egg again.
TEST_F(LevelSceneTest, TwoAnimalsOfTheHighestGoalKindMergeIntoAnEgg) {
    startLevel(1);
    const glm::vec3 egg{-2.f, pf::PLAY_HEIGHT, 1.f};
    kickAt(aimAt(egg));
    for (int i = 0; i < 120 && bus.merges.empty(); ++i) {
        frame();
    }
    auto bred = animalsOf(MergeObjectLevel::hatchling);
    ASSERT_EQ(bred.size(), 1u);
    place(MergeObjectLevel::hatchling, bred[0]->transform().position() + glm::vec3(0.5f, 0.f, 0.f), true);
    runFor(1.f);
    EXPECT_EQ(bus.merges, (std::vector<Merge>{{MergeObjectLevel::egg, MergeObjectLevel::hatchling},
                                              {MergeObjectLevel::hatchling, MergeObjectLevel::egg}}));
    EXPECT_EQ(bus.topLevelMerges.size(), 1u);
    EXPECT_TRUE(bus.goalsComplete.empty());
    EXPECT_TRUE(animalsOf(MergeObjectLevel::hatchling).empty());
}

// Level 10 has two goats of the layout standing apart, one behind the other, straight up the
// field at z 0.5 and 3; its goal is a pig. They are bodies at rest: an egg kicked into the first
// shoves it into the second.
TEST_F(LevelSceneTest, TwoPlacedAnimalsOfAKindShovedTogetherMerge) {
    startLevel(10);
    const auto goats = animalsOf(MergeObjectLevel::goat);
    ASSERT_EQ(goats.size(), 2u);
    for (GameItems::MergeObject* goat : goats) {
        EXPECT_FALSE(goat->getComponent<engine::Rigidbody>()->isKinematic());
    }
    // The waiting animal alone is held still.
    EXPECT_TRUE(launcher()->spawnedObject->getComponent<engine::Rigidbody>()->isKinematic());
    kickAt(0.f);
    runFor(3.f);
    EXPECT_EQ(bus.merges, (std::vector<Merge>{{MergeObjectLevel::goat, MergeObjectLevel::pig}}));
    EXPECT_EQ(bus.goalsComplete.size(), 1u);
}

// Level 11 has water over the launcher: the egg waiting there drowns before anyone kicks it.
// The launcher puts out the next one after its usual second, again and again, for free.
TEST_F(LevelSceneTest, TheLauncherGoesOnWhenItsWaitingAnimalIsDrowned) {
    startLevel(11);
    const int eggs = stats().eggs.value();
    int waited = 0; // animals that came to wait at the launcher
    engine::Ref<engine::SceneObject> waiting;
    for (int i = 0; i < 5 * 60; ++i) {
        // A handle to a drowned animal reads empty, so each new one differs from the last.
        if (launcher()->spawnedObject && launcher()->spawnedObject != waiting) {
            ++waited;
            waiting = launcher()->spawnedObject;
        }
        frame();
    }
    EXPECT_GE(bus.fouls.size(), 3u);
    EXPECT_GE(waited, 4);
    EXPECT_TRUE(launcher()->canKick);
    EXPECT_EQ(stats().eggs.value(), eggs); // nobody kicked
}

// An animal at the launcher that is carried off alive (a portal, a push) is let go into the
// field, and the next animal follows a second later.
TEST_F(LevelSceneTest, AWaitingAnimalMovedOffTheLauncherJoinsThePlayAndTheNextFollows) {
    startLevel(0);
    engine::Ref<engine::SceneObject> egg = launcher()->spawnedObject;
    ASSERT_TRUE(egg);
    egg->transform().setPosition({3.f, pf::PLAY_HEIGHT, -2.f});
    frame();
    EXPECT_FALSE(launcher()->spawnedObject);
    auto* moved = egg->getComponent<GameItems::MergeObject>();
    EXPECT_FALSE(moved->isAtSpawner);
    EXPECT_TRUE(moved->isDeployed);
    EXPECT_FALSE(egg->getComponent<engine::Rigidbody>()->isKinematic());
    runFor(1.1f);
    ASSERT_TRUE(launcher()->spawnedObject);
    EXPECT_NE(launcher()->spawnedObject, egg);
}

// The music is the app's: a new start of the level (which reads the sound setting again) goes on
// with the piece that played, where it was, and so does the way to the farm.
TEST_F(LevelSceneTest, TheMusicGoesOnAcrossSceneLoads) {
    Effects::Sounds::BgMusicSource::forgetPlayingPiece();
    startLevel(0);
    const auto music = [] {
        auto* source = engine::findObjectOfType<Effects::Sounds::BgMusicSource>(true);
        return source ? source->audioSource.get() : nullptr;
    };
    ASSERT_TRUE(music());
    const engine::AudioClipPtr piece = music()->clip();
    ASSERT_TRUE(piece);
    runFor(3.f);
    const float at = music()->time();
    EXPECT_GT(at, 2.f);
    GameSystem::GameSceneManager::getInstance().loadLevelScene();
    frame();
    ASSERT_TRUE(music());
    EXPECT_EQ(music()->clip(), piece);
    EXPECT_TRUE(music()->isPlaying());
    EXPECT_NEAR(music()->time(), at, 0.1f);
    EXPECT_EQ(music()->playCount(), 1u);

    stats().termsOfUseAccepted.setValue(true); // the farm stays, with no consent screen
    GameSystem::GameSceneManager::getInstance().loadFarmScene();
    frame();
    ASSERT_TRUE(engine::world().activeScene().name().ends_with("Farm"));
    ASSERT_TRUE(music());
    EXPECT_EQ(music()->clip(), piece);
    EXPECT_NEAR(music()->time(), at + 2.f * DT, 0.1f);
}

} // namespace level_scene_tests

/*
 * Checks how a configured level layout becomes objects in the scene. A test writes a level list as
 * the config resource, hands the scene's own copy to the level manager, adds the prefab providers
 * and stands some objects in the way. It then runs the world past the short placement delay and
 * compares what is left and what was placed, in order. Recorded events and captured log lines show
 * whether the level started or the placement stopped early.
 */
#include "tests/integration/level_rules/PlayfieldScene.h"

#include <gtest/gtest.h>

namespace level_tests {
namespace {

using K = MergeObjectLevel;
using O = ObstacleObjects;
using GameSystem::Level::LayoutPortal;

class LayoutTest : public PlayfieldTest {
protected:
    // No frame runs between making the manager and the providers, so the delayed placement finds
    // both providers ready.
    LevelManager& makeScene(Levels sceneCopy) {
        LevelManager& manager = makeLevelManager(std::move(sceneCopy));
        makeMergeObjectProvider();
        makeObstacleProvider();
        return manager;
    }

    // The argument order differs from the record's: the kind comes first here but after the scale
    // in the braces, so that the usual defaults can be left out.
    static LayoutObstacle obstacle(O kind, glm::vec3 position, glm::vec3 rotation = {},
                                   glm::vec3 scale = {1.f, 1.f, 1.f}, LayoutPortal portal = {}) {
        return {position, rotation, scale, kind, portal};
    }
    static LayoutMergeObject animal(K kind, glm::vec3 position, bool deployed) {
        return {position, {0.f, 0.f, 0.f}, {1.f, 1.f, 1.f}, kind, deployed};
    }

    // Obstacles and animals under the level manager that are not going away.
    std::vector<Obstacle*> liveObstacles() const {
        std::vector<Obstacle*> out;
        for (Obstacle* o : engine::findObjectsOfType<Obstacle>()) {
            // An object destroyed during a frame can still be found until that frame ends, so it
            // is skipped here.
            if (!o->sceneObject().isDestroyed()) {
                out.push_back(o);
            }
        }
        return out;
    }
};

TEST_F(LayoutTest, TheResourcesLayoutReplacesTheOldOneATenthOfARealSecondAfterTheSceneStartsEvenInAPause) {
    Level fromResource = levelWith({{K::goose, 1, 0}}, 60);
    // The haystack carries portal ids to show that they are ignored on a non-portal, while the two
    // portals name each other, 41 to 42 and back.
    fromResource.obstacles = {
        obstacle(O::haystack, {1.f, 0.5f, 2.f}, {0.f, 90.f, 0.f}, {2.f, 1.f, 1.f}, LayoutPortal{5, 6}),
        obstacle(O::portalBlue, {-3.f, 0.5f, 4.f}, {90.f, 0.f, 0.f}, {1.f, 1.f, 1.f}, LayoutPortal{41, 42}),
        obstacle(O::portalOrange, {3.f, 0.5f, 4.f}, {}, {1.f, 1.f, 1.f}, LayoutPortal{42, 41}),
    };
    fromResource.mergeObjects = {animal(K::chicken, {0.f, 0.5f, 6.f}, true),
                                 animal(K::egg, {2.f, 0.5f, 6.f}, false)};
    writeConfig(levelsOf(fromResource));

    Level sceneCopy = levelWith({{K::goose, 1, 0}}, 60);
    // The scene's copy holds just an anvil. None is in the expected list below, so using this copy
    // instead of the resource would show.
    sceneCopy.obstacles = {obstacle(O::anvil, {0.f, 0.5f, 0.f})};
    LevelManager& manager = makeScene(levelsOf(sceneCopy));
    // With the manager moved and doubled in size, world and local values differ, which shows in
    // which space the layout's position and scale are applied.
    manager.transform().setPosition({10.f, 0.f, 0.f});
    manager.transform().setLocalScale({2.f, 2.f, 2.f});

    // What stands in the scene before the placement.
    Obstacle& fence = standingObstacle(O::fence, {0.f, 0.5f, -5.f});
    Obstacle& water = standingObstacle(O::water, {0.f, 0.f, 10.f});
    Obstacle& oldAnvil = standingObstacle(O::anvil, {4.f, 0.5f, 0.f});
    MergeObject& atSpawner = spawnAnimal(K::egg, {0.f, 0.5f, -8.f}, false);
    // This flag is what spares the animal: the goose made next lacks it and is cleared.
    atSpawner.isAtSpawner = true;
    MergeObject& oldGoose = spawnAnimal(K::goose, {-4.f, 0.5f, 0.f});
    // These references turn false once their object is gone, so they can be tested after the
    // clearing, when a plain C++ reference would dangle.
    engine::Ref<engine::SceneObject> anvilLeft = oldAnvil.sceneObject().ref();
    engine::Ref<engine::SceneObject> gooseLeft = oldGoose.sceneObject().ref();

    GameSystem::Level::RewardManager::getInstance().createLastReward(1, 5, 0);
    // Game time stands still from here on, so the placement can come about only if its delay
    // counts real time.
    engine::Time::setTimeScale(0.f);
    EventRecorder events;
    engine::log::Capture log;
    world->run(1);
    EXPECT_EQ(GameSystem::Level::RewardManager::getInstance().getLastReward(), nullptr)
        << "no reward is pending while a level is played";
    // The first frame and these 0.08 s stay short of a tenth of a second; the next 0.04 s go past
    // it.
    world->runFor(0.08f);
    EXPECT_EQ(events.count("levelStarted"), 0);
    EXPECT_TRUE(anvilLeft);
    world->runFor(0.04f);
    ASSERT_EQ(events.count("levelStarted"), 1);
    EXPECT_TRUE(log.contains("Level configuration loaded."));
    EXPECT_EQ(log.errors(), std::vector<std::string>{});
    // One more frame lets the objects destroyed by the clearing go before the references are read.
    world->run(1);

    EXPECT_FALSE(anvilLeft);
    EXPECT_FALSE(gooseLeft);
    std::vector<O> kinds;
    for (Obstacle* o : liveObstacles()) {
        kinds.push_back(o->obstacleObjectId);
    }
    // The survivors come first, then the layout's obstacles in layout order. The indices 2, 3 and
    // 4 used below rest on this order.
    EXPECT_EQ(kinds, (std::vector<O>{O::fence, O::water, O::haystack, O::portalBlue, O::portalOrange}));
    EXPECT_EQ(fence.sceneObject().isDestroyed(), false);
    EXPECT_EQ(water.sceneObject().isDestroyed(), false);

    // Placed as children of the manager, at world positions and orientations, scaled relative to it.
    const std::vector<Obstacle*> obstacles = liveObstacles();
    Obstacle& haystack = *obstacles[2];
    EXPECT_EQ(haystack.sceneObject().parent(), &manager.sceneObject());
    const glm::vec3 p = haystack.transform().position();
    EXPECT_NEAR(glm::distance(p, glm::vec3(1.f, 0.5f, 2.f)), 0.f, 1e-4f);
    EXPECT_NEAR(glm::distance(haystack.transform().forward(), glm::vec3(1.f, 0.f, 0.f)), 0.f, 1e-4f)
        << "a quarter turn about the vertical axis";
    EXPECT_NEAR(glm::distance(haystack.transform().localScale(), glm::vec3(2.f, 1.f, 1.f)), 0.f, 1e-5f);
    // The manager's scale of 2 times the local (2, 1, 1) gives (4, 2, 2).
    EXPECT_NEAR(glm::distance(haystack.transform().lossyScale(), glm::vec3(4.f, 2.f, 2.f)), 0.f, 1e-4f);
    EXPECT_EQ(haystack.getComponent<Portal>(), nullptr) << "ids on a non-portal have no effect";

    Portal& blue = *obstacles[3]->getComponent<Portal>();
    Portal& orange = *obstacles[4]->getComponent<Portal>();
    // A quarter turn about X tips forward from the Z axis to the vertical and lays up flat. The
    // absolute value accepts either direction.
    EXPECT_NEAR(std::abs(blue.transform().forward().y), 1.f, 1e-4f) << "tipped about the X axis";
    EXPECT_NEAR(blue.transform().up().y, 0.f, 1e-4f);
    EXPECT_EQ(blue.portalId, 41);
    EXPECT_EQ(blue.linkedPortalId, 42);
    EXPECT_EQ(orange.portalId, 42);
    EXPECT_EQ(orange.linkedPortalId, 41);

    std::vector<std::pair<K, bool>> placed;
    for (MergeObject* m : liveAnimals()) {
        placed.emplace_back(m->objectLevelLevel, m->isDeployed);
        EXPECT_EQ(m->sceneObject().parent(), &manager.sceneObject());
    }
    EXPECT_EQ(placed, (std::vector<std::pair<K, bool>>{{K::egg, false}, {K::chicken, true}, {K::egg, false}}))
        << "the animal at the spawner stays, then the layout's animals in order";
    // Compares addresses, so an equal egg made anew in its place would fail.
    EXPECT_EQ(liveAnimals()[0], &atSpawner);
}

// In the first round the resource holds one empty level: the goose is cleared and no hatchling
// appears, so an empty layout is not taken for a missing one. In the second round the hatchling
// comes from the scene's copy.
TEST_F(LayoutTest, AnEmptyLayoutStillStartsTheLevelAndAMissingResourceUsesTheScenesCopy) {
    Level sceneCopy;
    sceneCopy.mergeObjects = {animal(K::hatchling, {0.f, 0.5f, 3.f}, true)};
    for (bool resource : {true, false}) {
        SCOPED_TRACE(resource ? "empty layout in the resource" : "no resource");
        world.emplace();
        // Removing a file that does not exist is not an error, so this works whether or not an
        // earlier round wrote one.
        fs::remove(dir / "assets" / "LevelConfigs" / "levels.json");
        if (resource) {
            writeConfig(levelsOf(Level{}));
        }
        makeScene(levelsOf(sceneCopy));
        spawnAnimal(K::goose, {-4.f, 0.5f, 0.f});
        EventRecorder events;
        engine::log::Capture log;
        world->runFor(0.2f);
        EXPECT_EQ(events.count("levelStarted"), 1);
        EXPECT_EQ(log.count("Configuration file not found at runtime: LevelConfigs/levels"),
                  resource ? 0u : 1u);
        std::vector<K> kinds;
        for (MergeObject* m : liveAnimals()) {
            kinds.push_back(m->objectLevelLevel);
        }
        EXPECT_EQ(kinds, resource ? std::vector<K>{} : std::vector<K>{K::hatchling});
    }
}

// The log is the second of three obstacles. The anvil before it stays placed, while the tire after
// it and the egg, which would follow the obstacles, are not reached.
TEST_F(LayoutTest, AFailedPlacementEndsAtTheFailingRecordWithoutStartingTheLevel) {
    Level level;
    level.obstacles = {obstacle(O::anvil, {0.f, 0.5f, 2.f}), obstacle(O::log, {1.f, 0.5f, 2.f}),
                       obstacle(O::tire, {2.f, 0.5f, 2.f})};
    level.mergeObjects = {animal(K::egg, {0.f, 0.5f, 5.f}, true)};
    writeConfig(levelsOf(level));
    makeScene(levelsOf(level));
    // Without this prefab the lookup fails when the placement comes to the log.
    ObstacleProvider::getInstance()->objectsPrefabs.remove(O::log);
    MergeObject& old = spawnAnimal(K::goose, {-4.f, 0.5f, 0.f});
    engine::Ref<engine::SceneObject> oldLeft = old.sceneObject().ref();
    EventRecorder events;
    engine::log::Capture log;
    world->runFor(0.2f);
    EXPECT_EQ(events.count("levelStarted"), 0);
    EXPECT_EQ(log.errors().size(), 1u);
    EXPECT_NE(log.errors()[0].find("Could not retrieve obstacle prefab for log"), std::string::npos);
    std::vector<O> kinds;
    for (Obstacle* o : liveObstacles()) {
        kinds.push_back(o->obstacleObjectId);
    }
    EXPECT_EQ(kinds, std::vector<O>{O::anvil});
    // Empty for two reasons: the old goose was cleared, and the placement ended before the
    // layout's egg.
    EXPECT_TRUE(liveAnimals().empty());
    EXPECT_FALSE(oldLeft) << "cleared before placing";

    // No entry for the current level: nothing is cleared or placed.
    world.emplace();
    writeConfig(levelsOf(level));
    makeScene(levelsOf(level));
    // The configuration has an entry for level 0 only, so level 3 finds none.
    game().enableLevel(3);
    engine::log::Capture log2;
    EventRecorder events2;
    world->runFor(0.2f);
    EXPECT_EQ(events2.count("levelStarted"), 0);
    EXPECT_EQ(log2.errors().size(), 1u);
    // The new world held no obstacles, so an empty list means that none was placed.
    EXPECT_TRUE(liveObstacles().empty());
}

TEST_F(LayoutTest, LayoutPortalsLinkBothWaysAndDoNotSendAnArrivalStraightBack) {
    // Templates with id 0 take automatic ids; the layout names the partner by the key it took.
    const int first = Portal::idCounter + 1;
    Level level;
    // Blue stands first in the list and so takes the first automatic id. With the counter at 2
    // beforehand, blue gets 3 and orange 4, which is why the ids are worked out from the counter
    // and not written as fixed numbers.
    level.obstacles = {
        obstacle(O::portalBlue, {-4.f, 0.5f, 0.f}, {}, {1.f, 1.f, 1.f}, LayoutPortal{first, first + 1}),
        obstacle(O::portalOrange, {4.f, 0.5f, 6.f}, {}, {1.f, 1.f, 1.f}, LayoutPortal{first + 1, first}),
    };
    writeConfig(levelsOf(level));
    makeScene(levelsOf(level));
    world->runFor(0.2f);
    std::vector<Portal*> portals = engine::findObjectsOfType<Portal>();
    ASSERT_EQ(portals.size(), 2u);
    EXPECT_EQ(portals[0]->getPortalId(), first);
    EXPECT_EQ(portals[1]->getPortalId(), first + 1);
    // A link is looked up by the key a portal took when it was made, so it resolves only because
    // the layout's ids match those keys.
    EXPECT_EQ(portals[0]->getLinkedPortal(), portals[1]);
    EXPECT_EQ(portals[1]->getLinkedPortal(), portals[0]);

    MergeObject& runner = spawnAnimal(K::egg, {-4.f, 0.5f, -3.f});
    runner.getComponent<engine::Rigidbody>()->setVelocity({0.f, 0.f, 5.f});
    bool arrived = false;
    // At speed 5 the 3 units to the blue portal take about 0.6 s. The frame limit makes a runner
    // that does not arrive fail the test instead of hanging it.
    for (int i = 0; i < 60 && !arrived; ++i) {
        world->run(1);
        arrived = glm::distance(runner.transform().position(), glm::vec3(4.f, 0.5f, 6.f)) < 1.f;
    }
    EXPECT_TRUE(arrived);
    world->runFor(0.3f);
    // Both portals face along Z, so the runner leaves with its x still near 4. A trip back would
    // put it near the blue portal at -4.
    EXPECT_GT(runner.transform().position().x, 2.f) << "not sent straight back";
}

} // namespace
} // namespace level_tests

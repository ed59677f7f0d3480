// The shipped level configuration: every level reads, names only kinds the scene has templates
// for, can be won, keeps its animals on the field, links its portals, and is placed in the scene.
#include "tests/integration/level_scene/LevelSceneFixture.h"

#include "app/barnfling-levels/LevelCheck.h"

#include "Scripts/GameItems/Obstacle.h"
#include "Scripts/GameItems/Portal.h"

namespace level_scene_tests {

namespace {

using GameSystem::ObstacleObjects;
using GameSystem::Level::LevelManager;

LevelManager::Levels shipped() {
    engine::Resources::setAssetsDir("");
    return LevelManager::readConfigResource();
}

std::string lines(const std::vector<std::string>& texts) {
    std::string all;
    for (const std::string& t : texts) {
        all += t + "\n";
    }
    return all;
}

bool hasPortals(const GameSystem::Level::Level& level) {
    return std::any_of(level.obstacles.begin(), level.obstacles.end(),
                       [](const auto& o) { return o.obstacleId == ObstacleObjects::portalBlue; });
}

} // namespace

TEST(ShippedLevels, TenLevelsFromOneHatchlingToAGoatWithTimeLimitsAndPortals) {
    const LevelManager::Levels levels = shipped();
    EXPECT_EQ(lines(content::checkLevels(levels)), "");
    ASSERT_EQ(levels.size(), 10u);
    const auto& first = levels.at(0).levelParams;
    ASSERT_EQ(first.levelGoals.size(), 1u);
    EXPECT_EQ(first.levelGoals[0].mergeObjectLevel, MergeObjectLevel::hatchling);
    EXPECT_EQ(first.levelGoals[0].expectedCount, 1);
    EXPECT_EQ(levels.at(9).levelParams.getMaxMergeLevel(), MergeObjectLevel::goat);
    int withPortals = 0;
    MergeObjectLevel highest = MergeObjectLevel::egg;
    for (const auto& [number, level] : levels) {
        SCOPED_TRACE(number);
        EXPECT_GT(level.levelParams.levelMaxTime, 0);
        EXPECT_FALSE(level.obstacles.empty());
        // Goals grow: no level's highest goal is below the one before it.
        EXPECT_GE(level.levelParams.getMaxMergeLevel(), highest);
        highest = level.levelParams.getMaxMergeLevel();
        withPortals += hasPortals(level) ? 1 : 0;
    }
    EXPECT_GE(withPortals, 2);
}

TEST(ShippedLevels, TheCheckerNamesWhatWouldBreakALevel) {
    using GameSystem::Level::LayoutMergeObject;
    using GameSystem::Level::LayoutObstacle;
    const GameSystem::Level::Level good = shipped().at(3); // goals, animals, a portal pair
    ASSERT_TRUE(hasPortals(good));
    const auto portal = [](GameSystem::Level::Level& l, ObstacleObjects kind) -> LayoutObstacle& {
        return *std::find_if(l.obstacles.begin(), l.obstacles.end(),
                             [kind](const LayoutObstacle& o) { return o.obstacleId == kind; });
    };
    struct Case {
        const char* fault;
        std::function<void(LevelManager::Levels&)> apply;
    } cases[] = {
        {"missing, so the levels after it", [&](auto& ls) { ls.add(3, good); }},
        {"no goals", [](auto& ls) { ls.at(0).levelParams.levelGoals.clear(); }},
        {"unknown animal kind 8",
         [](auto& ls) { ls.at(0).levelParams.levelGoals[0].mergeObjectLevel = MergeObjectLevel(8); }},
        {"a second goal for kind 1",
         [](auto& ls) { ls.at(0).levelParams.levelGoals.push_back(ls.at(0).levelParams.levelGoals[0]); }},
        {"expects 0 animals", [](auto& ls) { ls.at(0).levelParams.levelGoals[0].expectedCount = 0; }},
        {"unknown animal kind -1",
         [](auto& ls) { ls.at(0).mergeObjects[0].mergeObjectId = MergeObjectLevel(-1); }},
        {"is not on the dry playfield", [](auto& ls) { ls.at(0).mergeObjects[0].position.z = 8.f; }},
        {"is not on the dry playfield", [](auto& ls) { ls.at(0).mergeObjects[0].position.x = -4.9f; }},
        {"stands in the launcher's gate",
         [](auto& ls) {
             ls.at(0).mergeObjects[0].position =
                 content::playfield::LAUNCHER_POSITION + glm::vec3(1.f, 0.f, 1.f);
         }},
        {"unknown obstacle kind 10",
         [](auto& ls) { ls.at(0).obstacles[0].obstacleId = ObstacleObjects(10); }},
        {"but the template registers under 101",
         [&](auto& ls) { portal(ls.at(0), ObstacleObjects::portalBlue).layoutPortal.portalId = 1; }},
        {"which no other portal of the level has",
         [&](auto& ls) { portal(ls.at(0), ObstacleObjects::portalOrange).layoutPortal.linkedPortalId = 7; }},
        {"a second portal with id 102",
         [&](auto& ls) { ls.at(0).obstacles.push_back(portal(ls.at(0), ObstacleObjects::portalOrange)); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fault);
        LevelManager::Levels levels;
        levels.add(0, good);
        levels.add(1, good);
        ASSERT_EQ(lines(content::checkLevels(levels)), "");
        c.apply(levels);
        const auto problems = content::checkLevels(levels);
        ASSERT_FALSE(problems.empty());
        EXPECT_NE(problems.front().find(c.fault), std::string::npos) << problems.front();
    }
}

TEST(ShippedLevels, ThePortalTemplatesRegisterUnderTheIdsTheLevelsLinkTo) {
    testing_support::ScopedWorld world;
    registerContent();
    for (auto [kind, id, linked] :
         {std::tuple{ObstacleObjects::portalBlue, content::BLUE_PORTAL_ID, content::ORANGE_PORTAL_ID},
          std::tuple{ObstacleObjects::portalOrange, content::ORANGE_PORTAL_ID, content::BLUE_PORTAL_ID}}) {
        engine::SceneObject& o =
            engine::instantiate(*content::templateAt(content::obstacleTemplatePath(kind)));
        auto* portal = o.getComponent<GameItems::Portal>();
        ASSERT_NE(portal, nullptr);
        EXPECT_EQ(portal->portalId, id);
        EXPECT_EQ(portal->linkedPortalId, linked);
        EXPECT_EQ(GameItems::Portal::portalIds.at(id).get(), portal);
        EXPECT_EQ(o.getComponent<GameItems::Obstacle>()->obstacleObjectId, kind);
    }
}

// Each level in the real scene: its layout is placed with nothing logged as an error, the
// playfield's own fences and water stay, and every portal finds its partner.
TEST_F(LevelSceneTest, EveryShippedLevelIsPlacedInTheScene) {
    const LevelManager::Levels levels = shipped();
    for (const auto& [number, level] : levels) {
        SCOPED_TRACE(number);
        engine::World::reset();
        log.clear();
        startLevel(number);
        EXPECT_EQ(lines(log.errors()), "");
        EXPECT_TRUE(log.contains("[Event triggered]: Level is loaded!"));
        // The layout's animals, and the one waiting at the launcher.
        EXPECT_EQ(animals().size(), level.mergeObjects.size() + 1);
        // The layout's obstacles, and the playfield's four fences and the water.
        EXPECT_EQ(engine::findObjectsOfType<GameItems::Obstacle>().size(), level.obstacles.size() + 5);
        for (GameItems::Portal* p : engine::findObjectsOfType<GameItems::Portal>()) {
            GameItems::Portal* partner = p->getLinkedPortal();
            ASSERT_NE(partner, nullptr);
            EXPECT_NE(partner, p);
            EXPECT_EQ(partner->getLinkedPortal(), p);
        }
        // The scene's own copy of the configuration is the resource's.
        EXPECT_EQ(GameSystem::Level::LevelManager::getInstance()->levels, levels);
    }
}

} // namespace level_scene_tests

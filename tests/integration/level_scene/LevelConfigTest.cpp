// The shipped level configuration: every level reads, names only kinds the scene has templates
// for, can be won, keeps its animals on the field, links its portals, and is placed in the scene.
#include "tests/integration/level_scene/LevelSceneFixture.h"

#include "app/barnfling-levels/LevelCheck.h"

#include "Scripts/GameItems/Obstacle.h"
#include "Scripts/GameItems/Portal.h"

#include <cmath>
#include <limits>
#include <set>

namespace level_scene_tests {

namespace {

using GameSystem::ObstacleObjects;
using GameSystem::Level::LevelManager;

// The assets directory is state shared by the whole process, so it is set on each call: a test
// that reads the shipped levels does not depend on what another test left there.
LevelManager::Levels shipped() {
    engine::Resources::setAssetsDir("");
    return LevelManager::readConfigResource();
}

// Joins the texts into one string, a line break after each. An empty list gives an empty string,
// so comparing the result with "" both checks that nothing was reported and prints every report
// when the check fails.
std::string lines(const std::vector<std::string>& texts) {
    std::string all;
    for (const std::string& t : texts) {
        all += t + "\n";
    }
    return all;
}

} // namespace

TEST(ShippedLevels, NinetyLevelsFromOneHatchlingToCowsWithEveryObstacle) {
    const LevelManager::Levels levels = shipped();
    // The checker runs over the whole set first. The expectations below cover what it is not asked
    // here: how the set starts and which kinds it uses across all levels.
    EXPECT_EQ(lines(content::checkLevels(levels)), "");
    // Fatal, unlike the check above it, because level 0 is looked up straight after.
    ASSERT_GE(levels.size(), 90u);
    const auto& first = levels.at(0).levelParams;
    ASSERT_EQ(first.levelGoals.size(), 1u);
    EXPECT_EQ(first.levelGoals[0].mergeObjectLevel, MergeObjectLevel::hatchling);
    EXPECT_EQ(first.levelGoals[0].expectedCount, 1);
    // Both sets gather over all levels, so a kind counts as covered once a single level uses it.
    // No single level has to show them all.
    std::set<ObstacleObjects> kinds;
    std::set<MergeObjectLevel> goalKinds;
    for (const auto& [number, level] : levels) {
        SCOPED_TRACE(number);
        EXPECT_GT(level.levelParams.levelMaxTime, 0);
        for (const auto& o : level.obstacles) {
            kinds.insert(o.obstacleId);
        }
        for (const auto& g : level.levelParams.levelGoals) {
            goalKinds.insert(g.mergeObjectLevel);
        }
    }
    // Duplicates fall out of the set, so this is the number of distinct kinds. The check is for
    // equality: the first shipped level with an eleventh kind fails here until the number is
    // raised.
    EXPECT_EQ(kinds.size(), 10u) << "every obstacle kind and both portal colours";
    // Asked by name rather than by count, so that a failure tells which of the high animals no
    // level has as a goal.
    for (MergeObjectLevel high : {MergeObjectLevel::pig, MergeObjectLevel::sheep, MergeObjectLevel::cow}) {
        EXPECT_TRUE(goalKinds.contains(high)) << static_cast<int>(high);
    }
}

// The daily set is a level configuration of its own, read and checked like the main one.
TEST(ShippedLevels, TheDailySetHoldsAYearOfLevelsWithoutProblems) {
    engine::Resources::setAssetsDir("");
    const LevelManager::Levels daily =
        LevelManager::parseConfig(engine::Resources::loadText("LevelConfigs/daily"), "LevelConfigs/daily");
    EXPECT_GE(daily.size(), 365u);
    EXPECT_EQ(lines(content::checkLevels(daily)), "");
}

// One small level per fault: the checker names the level, the record and the field.
TEST(LevelCheck, TheCheckerNamesWhatWouldBreakALevel) {
    using GameSystem::Level::LayoutMergeObject;
    using GameSystem::Level::LayoutObstacle;
    using GameSystem::Level::Level;
    namespace pf = content::playfield;
    // Builds an animal that breaks no rule by itself: natural scale, play height, rotation left at
    // its default. Each case below can then spoil one field and know that the report comes from
    // that field.
    const auto animal = [](MergeObjectLevel kind, float x, float z) {
        LayoutMergeObject a;
        a.mergeObjectId = kind;
        a.position = {x, pf::PLAY_HEIGHT, z};
        a.scale = glm::vec3(1.f);
        a.isDeployed = true;
        return a;
    };
    const auto obstacle = [](ObstacleObjects kind, float x, float z) {
        LayoutObstacle o;
        o.obstacleId = kind;
        o.position = {x, pf::PLAY_HEIGHT, z};
        o.scale = glm::vec3(1.f);
        // A portal needs ids that agree with its partner's, so each colour carries its own id and
        // links to the other's. The two orders are mirror images; other kinds keep the default
        // portal record.
        if (kind == ObstacleObjects::portalBlue || kind == ObstacleObjects::portalOrange) {
            const bool blue = kind == ObstacleObjects::portalBlue;
            o.layoutPortal.portalId = blue ? content::BLUE_PORTAL_ID : content::ORANGE_PORTAL_ID;
            o.layoutPortal.linkedPortalId = blue ? content::ORANGE_PORTAL_ID : content::BLUE_PORTAL_ID;
        }
        return o;
    };
    // A goose to breed from two chickens, past a barrel and through a portal pair.
    Level good;
    // The three values are the kind, the expected count and the count already reached. One goose
    // wanted and none there yet is an open goal; the cases below turn it into 0 wanted or 1 of 1
    // reached.
    good.levelParams.levelGoals = {{MergeObjectLevel::goose, 1, 0}};
    good.levelParams.levelMaxTime = 60;
    good.mergeObjects = {animal(MergeObjectLevel::chicken, -2.f, 2.f),
                         animal(MergeObjectLevel::chicken, 2.f, 2.f)};
    // The order matters, as the expected messages name records by index: obstacle 0 is the barrel,
    // 1 the blue portal, 2 the orange one, and an obstacle that a case appends becomes 3.
    good.obstacles = {obstacle(ObstacleObjects::barrel, 0.f, 0.f),
                      obstacle(ObstacleObjects::portalBlue, -3.f, -2.f),
                      obstacle(ObstacleObjects::portalOrange, 3.f, 4.f)};
    const float inf = std::numeric_limits<float>::infinity();

    // One fault per entry: the text the checker has to report, and the change that brings the
    // fault into a copy of the good level.
    struct Case {
        // Looked up as a part of the report, so it may leave out the start or the end of the
        // message, such as the allowed range after "is outside".
        const char* fault;
        std::function<void(Level&)> apply;
    } cases[] = {
        {"level 1: no goals", [](Level& l) { l.levelParams.levelGoals.clear(); }},
        {"level 1: goal 0: unknown animal kind 8",
         [](Level& l) { l.levelParams.levelGoals[0].mergeObjectLevel = MergeObjectLevel(8); }},
        {"level 1: goal 1: a second goal for kind 3",
         [](Level& l) {
             // The expected count differs from the first goal's (2 instead of 1), which shows that
             // the repeated kind alone makes it a second goal.
             l.levelParams.levelGoals.push_back({MergeObjectLevel::goose, 2, 0});
         }},
        {"level 1: goal 0: expects 0 animals",
         [](Level& l) { l.levelParams.levelGoals[0].expectedCount = 0; }},
        {"level 1: goal 0: already met at the start (1 of 1)",
         [](Level& l) { l.levelParams.levelGoals[0].actualCount = 1; }},
        {"level 1: its highest goal is egg",
         [](Level& l) { l.levelParams.levelGoals[0].mergeObjectLevel = MergeObjectLevel::egg; }},
        {"level 1: time limit 100000 s is more than the timer counts down",
         [](Level& l) { l.levelParams.levelMaxTime = 100000; }},
        {"level 1: animal 0: unknown animal kind -1",
         [](Level& l) { l.mergeObjects[0].mergeObjectId = MergeObjectLevel(-1); }},
        {"level 1: animal 0: rotation.y: inf is not a finite number",
         [&](Level& l) { l.mergeObjects[0].rotation.y = inf; }},
        {"level 1: animal 0: rotation.y: 1000 is outside -360 .. 360",
         [](Level& l) { l.mergeObjects[0].rotation.y = 1000.f; }},
        {"level 1: animal 0: scale.x: 0 is outside", [](Level& l) { l.mergeObjects[0].scale.x = 0.f; }},
        {"level 1: animal 0: scale.z: 50 is outside", [](Level& l) { l.mergeObjects[0].scale.z = 50.f; }},
        {"level 1: animal 0: position.x: nan is not a finite number",
         [](Level& l) { l.mergeObjects[0].position.x = std::nanf(""); }},
        {"level 1: animal 0: at (-2, 1, 8) is not on the dry playfield",
         [](Level& l) { l.mergeObjects[0].position.z = 8.f; }},
        {"level 1: animal 0: at (-4.9, 1, 2) is not on the dry playfield",
         [](Level& l) { l.mergeObjects[0].position.x = -4.9f; }},
        {"stands in the launcher's gate",
         [](Level& l) { l.mergeObjects[0].position = pf::LAUNCHER_POSITION + glm::vec3(1.f, 0.f, 1.f); }},
        {"level 1: animal 1: at (-1.5, 1, 2) overlaps animal 0",
         [](Level& l) { l.mergeObjects[1].position.x = -1.5f; }},
        {"level 1: animal 0: at (0, 1, 0.5) overlaps obstacle 0 (barrel)",
         [](Level& l) {
             // Half a unit from the barrel's centre at (0, 0), and far from the other animal at
             // (2, 2), so the barrel is what it overlaps.
             l.mergeObjects[0].position = {0.f, pf::PLAY_HEIGHT, 0.5f};
         }},
        {"level 1: obstacle 0: unknown obstacle kind 10",
         [](Level& l) { l.obstacles[0].obstacleId = ObstacleObjects(10); }},
        {"level 1: obstacle 0: scale.x: inf is not a finite number",
         [&](Level& l) { l.obstacles[0].scale.x = inf; }},
        {"level 1: obstacle 0: at (0, 1, 12) is beyond the fences",
         [](Level& l) { l.obstacles[0].position.z = 12.f; }},
        {"level 1: obstacle 3: water at (0, 1, -7.5) covers the launcher or its gate",
         [&](Level& l) { l.obstacles.push_back(obstacle(ObstacleObjects::water, 0.f, -7.5f)); }},
        {"level 1: obstacle 3: anvil at (1.5, 1, -5.5) covers the launcher or its gate",
         [&](Level& l) { l.obstacles.push_back(obstacle(ObstacleObjects::anvil, 1.5f, -5.5f)); }},
        {"level 1: Obstacles/PortalBlue: portal id 1, but the template registers under 101",
         [](Level& l) { l.obstacles[1].layoutPortal.portalId = 1; }},
        {"level 1: Obstacles/PortalOrange: linked to 7, which no other portal of the level has",
         [](Level& l) { l.obstacles[2].layoutPortal.linkedPortalId = 7; }},
        {"level 1: Obstacles/PortalOrange: a second portal with id 102",
         [](Level& l) { l.obstacles.push_back(l.obstacles[2]); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fault);
        // Built anew for every case, so no fault carries over to the next. Level 0 stays good and
        // fills the number below, which leaves level 1 as the one to be named.
        LevelManager::Levels levels;
        levels.add(0, good);
        levels.add(1, good);
        // The same two levels must pass before the change; otherwise a message found below could
        // come from the starting level and not from the fault.
        ASSERT_EQ(lines(content::checkLevels(levels)), "");
        c.apply(levels.at(1));
        const auto problems = content::checkLevels(levels);
        ASSERT_FALSE(problems.empty());
        // Searches all reports together, because one change can cause several. Giving the blue
        // portal id 1, for example, also leaves the orange one linked to 101, which no portal in
        // the layout then has.
        EXPECT_NE(lines(problems).find(c.fault), std::string::npos) << lines(problems);
    }
    // Both levels are good in themselves, so the hole at number 1 is all there is to report.
    LevelManager::Levels gap;
    gap.add(0, good);
    gap.add(2, good);
    EXPECT_NE(lines(content::checkLevels(gap)).find("level 1: missing, so the levels after it"),
              std::string::npos);
}

// The reader's bound on a level's animals lies above what the field holds: circles of the
// smallest animal at the smallest scale, packed as tightly as circles go, over the dry field.
// Within it a heap of animals on one spot is told in a few lines.
TEST(LevelCheck, TheFieldHoldsFewerAnimalsThanALevelMayListAndAHeapIsToldInAFewLines) {
    namespace pf = content::playfield;
    using GameSystem::Level::Level;
    // The dry field runs from the fence at -HALF_DEPTH to the water's near edge, so its length is
    // the sum of the two values.
    const double area = 2.0 * pf::HALF_WIDTH * (pf::WATER_NEAR_Z + pf::HALF_DEPTH);
    const double r = content::animalTraits(MergeObjectLevel::egg).radius * content::MIN_ANIMAL_SCALE;
    // The densest packing of equal circles covers pi / (2 * sqrt(3)) of a plane, about 0.907.
    const double packing = 3.14159265358979 / (2.0 * std::sqrt(3.0));
    // The covered area divided by the area of one circle gives the number of animals that could
    // fit at most.
    EXPECT_LT(area * packing / (3.14159265358979 * r * r), static_cast<double>(Level::MAX_MERGE_OBJECTS));

    Level heap;
    heap.levelParams.levelGoals = {{MergeObjectLevel::hatchling, 1, 0}};
    heap.levelParams.levelMaxTime = 60;
    GameSystem::Level::LayoutMergeObject egg;
    egg.position = {0.f, pf::PLAY_HEIGHT, 2.f};
    egg.scale = glm::vec3(1.f);
    // As many animals as a level may list, all on one spot, so each one overlaps all the others.
    heap.mergeObjects.assign(Level::MAX_MERGE_OBJECTS, egg);
    LevelManager::Levels levels;
    levels.add(0, heap);
    const auto problems = content::checkLevels(levels);
    // The cap on reports plus one closing line that counts the rest.
    ASSERT_EQ(problems.size(), content::MAX_PROBLEMS_PER_LEVEL + 1) << lines(problems);
    EXPECT_EQ(problems[0], "level 0: animal 1: at (0, 1, 2) overlaps animal 0");
    // Each animal after the first is reported once, not once per pair: three eggs on a spot make
    // two problems, not three. The whole heap makes MAX_MERGE_OBJECTS - 1, and those beyond the
    // cap are left for this line.
    EXPECT_EQ(problems.back(),
              "level 0: " + std::to_string(Level::MAX_MERGE_OBJECTS - 1 - content::MAX_PROBLEMS_PER_LEVEL) +
                  " more problems");

    // With a single animal left there are no overlaps, whose reports could push the scale's past
    // the cap.
    levels.at(0).mergeObjects.resize(1);
    // Just under the smallest scale: 0.5 * 0.9 = 0.45.
    levels.at(0).mergeObjects[0].scale = glm::vec3(content::MIN_ANIMAL_SCALE * 0.9f);
    EXPECT_NE(
        lines(content::checkLevels(levels)).find("level 0: animal 0: scale.x: 0.45 is outside 0.5 .. 3"),
        std::string::npos)
        << lines(content::checkLevels(levels));
}

// A number beyond a float, which would make NaN "ghost" animals: the game's reader refuses it
// with the checker's own words, and the writer keeps such numbers out of the file.
TEST(LevelCheck, TheGameRefusesNonFiniteNumbersWithTheCheckersMessage) {
    GameSystem::Level::Level level;
    level.levelParams.levelGoals = {{MergeObjectLevel::hatchling, 1, 0}};
    GameSystem::Level::LayoutMergeObject egg;
    egg.position = {0.f, 1.f, 0.f};
    egg.scale = glm::vec3(1.f);
    level.mergeObjects.push_back(egg);
    LevelManager::Levels levels;
    levels.add(0, level);
    // The bad number is put into the text by hand, since the writer throws on one, as the last
    // check shows.
    std::string text = LevelManager::configToJson(levels).dump();
    // Relies on the writer's compact form and on x coming before y. If that form changes, the
    // check on the position below stops the test before the text is edited.
    const std::string rotation = "\"rotation\":{\"x\":0.0,\"y\":0.0";
    const std::size_t at = text.find(rotation);
    ASSERT_NE(at, std::string::npos) << text;
    // 1e39 is valid JSON and fits a double, but lies beyond the largest float, about 3.4e38.
    text.replace(at, rotation.size(), "\"rotation\":{\"x\":0.0,\"y\":1e39");
    // Caught by hand because the message matters as well as the throw: it must name the field and
    // show the number as written, 1e+39, not the infinity a float would make of it.
    try {
        LevelManager::parseConfig(text, "levels.json");
        FAIL() << "read a rotation of 1e39";
    } catch (const engine::JsonError& e) {
        EXPECT_NE(std::string(e.what()).find("rotation.y: 1e+39 is not a finite number"), std::string::npos)
            << e.what();
    }
    // In memory the field is a float, so here the same fault can only appear as infinity, and the
    // checker prints "inf".
    levels.at(0).mergeObjects[0].rotation.y = std::numeric_limits<float>::infinity();
    EXPECT_NE(lines(content::checkLevels(levels)).find("rotation.y: inf is not a finite number"),
              std::string::npos);
    EXPECT_THROW(LevelManager::configToJson(levels), engine::JsonError);
}

TEST(ShippedLevels, ThePortalTemplatesRegisterUnderTheIdsTheLevelsLinkTo) {
    // The world comes first and the templates are registered next, as the loop instantiates them
    // into it.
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
        // No frame runs in between, so a portal has to be in the shared table as soon as it is
        // instantiated, and under its own id.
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
        // World and log are emptied before each start, so the errors and the object counts below
        // belong to this level alone.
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
            // Fatal, because the partner is asked for its own link below.
            ASSERT_NE(partner, nullptr);
            // A portal linked to itself would pass the check after this one, so it is ruled out
            // here.
            EXPECT_NE(partner, p);
            EXPECT_EQ(partner->getLinkedPortal(), p);
        }
        // The scene's own copy of the configuration is the resource's.
        EXPECT_EQ(GameSystem::Level::LevelManager::getInstance()->levels, levels);
    }
}

} // namespace level_scene_tests

/*
 * Checks the level records apart from play: goal queries, the JSON form and its error messages,
 * the names of kinds, and how the providers and the level manager look things up. The record tests
 * work on plain values, while the ConfigTest cases need the folders and world of LevelTest.
 * sampleLevel() is the common reference: it is compared with a literal JSON text, damaged piece by
 * piece for the error cases, and used as a real entry when a configuration is loaded.
 */
#include "tests/unit/level_rules/LevelScene.h"

#include "Scripts/GameItems/MergeObjectLevelEnumerator.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

namespace level_tests {
namespace {

using GameSystem::Level::LayoutPortal;

// Makes one goal per listed kind, in the given order, each expecting 1 with 0 counted. Repeated
// kinds are not filtered out.
LevelParams paramsOf(std::vector<MergeObjectLevel> kinds) {
    LevelParams params;
    for (MergeObjectLevel kind : kinds) {
        params.levelGoals.push_back({kind, 1, 0});
    }
    return params;
}

TEST(LevelParamsTest, HighestGoalKindAndGoalKinds) {
    // Without goals the answer falls back to egg, though isOneOfGoalLevel(egg) is false below. The
    // highest kind alone therefore does not tell whether a level has goals.
    EXPECT_EQ(paramsOf({}).getMaxMergeLevel(), MergeObjectLevel::egg);
    EXPECT_EQ(paramsOf({MergeObjectLevel::goose, MergeObjectLevel::chicken}).getMaxMergeLevel(),
              MergeObjectLevel::goose);
    // The cow stands in the middle, so taking the first or the last goal would give a wrong
    // answer.
    EXPECT_EQ(paramsOf({MergeObjectLevel::hatchling, MergeObjectLevel::cow, MergeObjectLevel::pig})
                  .getMaxMergeLevel(),
              MergeObjectLevel::cow);

    LevelParams goat;
    // The counts 7 and 3 play no part: being a goal kind depends on the kind alone.
    goat.levelGoals.push_back({MergeObjectLevel::goat, 7, 3});
    EXPECT_TRUE(goat.isOneOfGoalLevel(MergeObjectLevel::goat));
    EXPECT_FALSE(goat.isOneOfGoalLevel(MergeObjectLevel::goose));
    EXPECT_FALSE(paramsOf({}).isOneOfGoalLevel(MergeObjectLevel::egg));
    EXPECT_TRUE(goat.levelGoals[0].isGoalLevel(MergeObjectLevel::goat));
    EXPECT_FALSE(goat.levelGoals[0].isGoalLevel(MergeObjectLevel::pig));
}

// The JSON tests hold literal pieces of this level's text, such as "x":-2.0 and "levelMaxTime":90,
// so a value changed here has to be changed there too. The fractions are exact in binary, which
// lets the printed text and the values read back compare equal.
Level sampleLevel() {
    Level level;
    level.mergeObjects.push_back(
        {{1.f, 0.f, 2.5f}, {0.f, 90.f, 0.f}, {1.f, 1.f, 1.f}, MergeObjectLevel::goose, true});
    level.obstacles.push_back({{-2.f, 0.5f, 4.f},
                               {90.f, 0.f, 0.f},
                               {2.f, 1.f, 0.5f},
                               ObstacleObjects::portalBlue,
                               LayoutPortal{11, 12}});
    level.levelParams.levelGoals.push_back({MergeObjectLevel::goose, 3, 1});
    level.levelParams.levelMaxTime = 90;
    return level;
}

TEST(LevelJsonTest, RecordsHaveTheConfigurationFormAndReadBack) {
    // Compared as text, so the order of members counts, as does the number form: coordinates print
    // as 1.0, while kinds print as integers, goose as 3 and portalBlue as 8.
    const std::string expected =
        R"({"mergeObjects":[{"position":{"x":1.0,"y":0.0,"z":2.5},"rotation":{"x":0.0,"y":90.0,"z":0.0},)"
        R"("scale":{"x":1.0,"y":1.0,"z":1.0},"mergeObjectId":3,"isDeployed":true}],)"
        R"("obstacles":[{"position":{"x":-2.0,"y":0.5,"z":4.0},"rotation":{"x":90.0,"y":0.0,"z":0.0},)"
        R"("scale":{"x":2.0,"y":1.0,"z":0.5},"obstacleId":8,"layoutPortal":{"portalId":11,"linkedPortalId":12}}],)"
        R"("levelParams":{"levelGoals":[{"mergeObjectLevel":3,"expectedCount":3,"actualCount":1}],"levelMaxTime":90}})";
    EXPECT_EQ(sampleLevel().toJson().dump(), expected);
    EXPECT_EQ(Level::fromJson(engine::parseJson(expected)), sampleLevel());

    Levels levels;
    // Key 4 is added before key 0 on purpose; a container sorted by key would start with 0 and
    // fail the order check below.
    levels.add(4, sampleLevel());
    levels.add(0, Level{});
    const std::string text = LevelManager::configToJson(levels).dump();
    // rfind() limited to position 0 tests whether the text starts with this prefix.
    EXPECT_EQ(text.rfind(R"({"_serializedList":[{"Key":4,"Value":{"mergeObjects":)", 0), 0u) << text;
    const Levels back = LevelManager::parseConfig(text);
    EXPECT_EQ(back, levels);
    EXPECT_EQ(back.begin()->first, 4) << "entries keep the file's order";
}

TEST(LevelJsonTest, ABrokenConfigurationIsRefusedWithThePlace) {
    const std::string good = sampleLevel().toJson().dump();
    // Wraps a level's text as the single entry with key 0, so the errors come from the level and
    // not from the list around it.
    auto withLevel = [](const std::string& value) {
        return R"({"_serializedList":[{"Key":0,"Value":)" + value + "}]}";
    };
    // Changes the first occurrence of a piece in the good text. If sampleLevel() no longer
    // contains that piece, the expectation names it, and replace() then throws because the
    // position is out of range.
    auto replaced = [&](const std::string& from, const std::string& to) {
        std::string text = good;
        const auto at = text.find(from);
        EXPECT_NE(at, std::string::npos) << from;
        return withLevel(text.replace(at, from.size(), to));
    };
    // Each message is searched for as a part of the full error, so a case can give just the piece
    // that names the place and the reason.
    const struct {
        std::string text;
        std::string message;
    } cases[] = {
        {"{", "LevelConfigs/levels: parse error"},
        {withLevel(R"({"mergeObjects":[],"obstacles":[]})"),
         R"(LevelConfigs/levels: entry 0 "Value": missing member "levelParams")"},
        {replaced(R"("isDeployed":true)", R"("isDeployed":1)"),
         R"(entry 0 "Value".mergeObjects[0].isDeployed: expected true or false, found number)"},
        {replaced(R"("mergeObjectId":3,)", ""), R"(mergeObjects[0]: missing member "mergeObjectId")"},
        {replaced(R"("x":-2.0)", R"("x":"-2")"),
         R"(obstacles[0].position.x: expected a number, found string)"},
        {replaced(R"(,"layoutPortal":{"portalId":11,"linkedPortalId":12})", ""),
         R"(obstacles[0]: missing member "layoutPortal")"},
        {replaced(R"("levelMaxTime":90)", R"("levelMaxTime":1.5)"),
         "levelParams.levelMaxTime: expected an integer"},
        {replaced(R"("actualCount":1})",
                  R"("actualCount":1},{"mergeObjectLevel":3,"expectedCount":1,"actualCount":0})"),
         "levelParams.levelGoals[1]: a second goal of kind goose (a level has at most one goal per animal "
         "kind)"},
        {R"({"_serializedList":[{"Key":0,"Value":)" + good + R"(},{"Key":0,"Value":)" + good + "}]}",
         "key 0 occurs twice"},
    };
    for (const auto& c : cases) {
        try {
            LevelManager::parseConfig(c.text);
            // Reached when the broken text was parsed without an error. An exception of another
            // type is not caught here and fails the test as well.
            ADD_FAILURE() << "accepted: " << c.text;
        } catch (const engine::JsonError& e) {
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos)
                << "message: " << e.what() << "\nexpected to contain: " << c.message;
        }
    }
}

TEST(KindNamesTest, NamesAndNext) {
    EXPECT_EQ(GameItems::MergeObjectLevelEnumerator::getName(MergeObjectLevel::goat), "goat");
    // A value without a name is printed as its number, which keeps error messages usable for kinds
    // that do not exist.
    EXPECT_EQ(GameItems::MergeObjectLevelEnumerator::getName(static_cast<MergeObjectLevel>(12)), "12");
    EXPECT_EQ(GameSystem::obstacleObjectsName(ObstacleObjects::wateringPot), "wateringPot");
    EXPECT_EQ(GameSystem::obstacleObjectsName(static_cast<ObstacleObjects>(-1)), "-1");
    EXPECT_EQ(GameItems::MergeObjectLevelEnumerator::getNext(MergeObjectLevel::goose),
              MergeObjectLevel::goat);
    // getNext() neither stops nor wraps at cow. The caller gets 8 and has to check it before using
    // it as a kind.
    EXPECT_EQ(static_cast<int>(GameItems::MergeObjectLevelEnumerator::getNext(MergeObjectLevel::cow)), 8);
}

using ConfigTest = LevelTest;

TEST_F(ConfigTest, ProvidersNameTheKindWithoutATemplate) {
    MergeObjectProvider& animals = makeMergeObjectProvider();
    // Goat loses its template while its neighbours keep theirs, so the error must come from the
    // lookup of that one kind.
    animals.objectsPrefabs.remove(MergeObjectLevel::goat);
    auto& obstacles = engine::createObject("ObstacleProvider").addComponent<ObstacleProvider>();
    auto anvil = std::make_shared<engine::ObjectTemplate>();
    obstacles.objectsPrefabs.add(ObstacleObjects::anvil, anvil);
    // An entry that holds a null template has to be reported like a missing one, not returned.
    obstacles.objectsPrefabs.add(ObstacleObjects::barrel, nullptr);

    EXPECT_EQ(obstacles.getObstaclePrefab(ObstacleObjects::anvil), anvil);
    EXPECT_NE(animals.getObjectPrefabOfLevel(MergeObjectLevel::pig), nullptr);
    const struct {
        std::function<void()> call;
        std::string message;
    } cases[] = {
        {[&] { obstacles.getObstaclePrefab(ObstacleObjects::log); },
         "Could not retrieve obstacle prefab for log"},
        {[&] { obstacles.getObstaclePrefab(ObstacleObjects::barrel); },
         "Could not retrieve obstacle prefab for barrel"},
        {[&] { animals.getObjectPrefabOfLevel(MergeObjectLevel::goat); },
         "Could not retrieve object prefab for level goat"},
        {[&] { animals.getObjectPrefabOfLevel(static_cast<MergeObjectLevel>(12)); },
         "Could not retrieve object prefab for level 12"},
    };
    for (const auto& c : cases) {
        try {
            c.call();
            ADD_FAILURE() << "no error for: " << c.message;
        } catch (const std::runtime_error& e) {
            // The whole message is compared here, unlike the JSON errors, which are matched in
            // part.
            EXPECT_EQ(std::string(e.what()), c.message);
        }
    }
}

TEST_F(ConfigTest, LoadingReplacesTheScenesCopyOnlyWithARealConfiguration) {
    Levels sceneCopy = levelsOf(levelWith({{MergeObjectLevel::hatchling, 1, 0}}));
    // The levels are passed by value, so sceneCopy stays as it was and can be compared after each
    // load.
    LevelManager& manager = makeLevelManager(sceneCopy);
    EXPECT_EQ(manager.selectedIndexInEditor, -1);
    EXPECT_EQ(manager.gameLevelInEditor, -1);
    EXPECT_FALSE(manager.isConfigUpToDate);
    const std::string notFound = "Configuration file not found at runtime: LevelConfigs/levels";

    {
        // A capture opened inside the block keeps the counts to the messages of this one load.
        engine::log::Capture log;
        manager.loadConfig(); // no file at all
        EXPECT_EQ(log.count(notFound), 1u);
        EXPECT_EQ(log.errors().size(), 1u);
        EXPECT_EQ(manager.levels, sceneCopy);
    }
    {
        // An empty file is reported in the same words as a missing one and leaves the levels
        // alone.
        writeConfigText("");
        engine::log::Capture log;
        manager.loadConfig();
        EXPECT_EQ(log.count(notFound), 1u);
        EXPECT_EQ(manager.levels, sceneCopy);
    }
    {
        Levels resource = levelsOf(levelWith({{MergeObjectLevel::goat, 2, 0}}, 60));
        // Key 1 holds the sample level, so enableLevel(1) below shows that the current level is
        // looked up by key in the newly loaded levels.
        resource.add(1, sampleLevel());
        writeConfig(resource);
        engine::log::Capture log;
        manager.loadConfig();
        EXPECT_EQ(log.texts(), std::vector<std::string>{"Level configuration loaded."});
        EXPECT_EQ(manager.levels, resource);
        EXPECT_EQ(LevelManager::readConfigResource(), resource);
        game().enableLevel(1);
        EXPECT_EQ(manager.getCurrentLevel(), sampleLevel());
    }
    {
        // The entry has no "Value". The levels must still be the old ones after the throw, so
        // parsing has to succeed before they are replaced.
        writeConfigText(R"({"_serializedList":[{"Key":0}]})");
        const Levels before = manager.levels;
        EXPECT_THROW(manager.loadConfig(), engine::JsonError);
        EXPECT_EQ(manager.levels, before) << "a broken file loses nothing";
    }
}

TEST_F(ConfigTest, NoEntryForTheCurrentLevelIsAKeyNotFoundErrorNamingIt) {
    LevelManager& manager = makeLevelManager(levelsOf(Level{}));
    // With fresh game data the current level is 0, which has an entry. Level 10 below has none.
    EXPECT_NO_THROW(manager.getCurrentLevel());
    game().enableLevel(10);
    try {
        manager.getCurrentLevel();
        ADD_FAILURE() << "no error";
    } catch (const std::out_of_range& e) {
        EXPECT_NE(std::string(e.what()).find("no level 10 in the level configuration"), std::string::npos)
            << e.what();
    }
    // This test writes no file. readConfigResource() throws in that case, whereas loadConfig()
    // logs an error and carries on.
    EXPECT_THROW(LevelManager::readConfigResource(), engine::ResourceError);
}

} // namespace
} // namespace level_tests

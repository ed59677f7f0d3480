#include "content/Content.h"
#include "content/kit/Paths.h"

#include "Scripts/GameItems/Obstacle.h"
#include "Scripts/GameSystem/GameDataManager.h"
#include "Scripts/GameSystem/GameSceneManager.h"
#include "Scripts/GameSystem/Level/LevelManager.h"
#include "Scripts/GameSystem/Level/RewardManager.h"
#include "Scripts/GameSystem/SceneNames.h"
#include "Scripts/Ui/Widgets/GoalCounter.h"
#include "Scripts/Ui/Windows/WindowManager.h"

#include "tests/integration/FreshGame.h"
#include "tests/support/TestDir.h"

#include "engine/core/Log.h"
#include "engine/core/ObjectTemplate.h"
#include "engine/core/Scene.h"
#include "engine/core/World.h"
#include "engine/platform/Files.h"
#include "engine/platform/Input.h"
#include "engine/platform/Resources.h"
#include "engine/platform/SettingsStore.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using GameSystem::GameDataManager;
using GameSystem::ObstacleObjects;

constexpr float DT = 1.f / 60.f;

// Every scene and template of the game, built from the real content on a game state of its own.
// A required reference left empty fails a scene's build or a template's instantiation, so what
// builds here is wired; the frames after the build show that nothing missing turns up later.
class SceneWiringTest : public testing::Test {
protected:
    void SetUp() override { testing_support::startFreshGame(dir, 1080, 1920); }
    void TearDown() override {
        engine::World::reset();
        engine::SceneRegistry::remove(FORGETFUL);
        GameSystem::Level::RewardManager::getInstance().clearLastReward();
        engine::SettingsStore::resetInstance();
        GameDataManager::discardInstance();
        engine::paths::setConfigDir("");
        engine::paths::setDataDir("");
        engine::log::setConsole(true);
    }

    // Loads `name` and plays a second of it; every error logged on the way is returned.
    static std::vector<std::string> loadAndRun(std::string_view name) {
        engine::log::Capture log;
        try {
            engine::world().loadSceneNow(name);
        } catch (const std::exception& e) {
            ADD_FAILURE() << name << ": " << e.what();
        }
        EXPECT_TRUE(engine::world().activeScene().isLoaded()) << name;
        EXPECT_GT(engine::world().activeScene().rootCount(), 0u) << name;
        for (int i = 0; i < 60; ++i) {
            engine::world().tick(DT);
        }
        return log.errors();
    }

    static constexpr const char* FORGETFUL = "Tests/ForgetfulLevel";
    testing_support::TestDir dir;
};

// Every scene the game registers, by every name it loads them by (the consent screen, the farm
// under both its names), for a new player and a returning one, and the level scene for every
// shipped level.
TEST_F(SceneWiringTest, EverySceneOfTheGameIsWired) {
    namespace names = GameSystem::SceneNames;
    std::vector<std::string> scenes = engine::SceneRegistry::names();
    for (const auto& [alias, target] : names::ALIASES) {
        scenes.emplace_back(alias);
    }
    for (std::string_view expected : {names::CONSENT, names::FARM, names::FARM_SHORT}) {
        EXPECT_NE(std::find(scenes.begin(), scenes.end(), expected), scenes.end()) << expected;
    }
    for (bool returning : {false, true}) {
        GameDataManager& data = GameDataManager::getInstance();
        data.termsOfUseAccepted().setValue(returning);
        data.farmConfig().farmName = returning ? "Barn" : "";
        for (const std::string& name : scenes) {
            if (name != names::LEVEL) {
                EXPECT_EQ(loadAndRun(name), std::vector<std::string>{})
                    << name << (returning ? " (returning)" : "");
            }
        }
    }

    const GameSystem::Level::LevelManager::Levels levels =
        GameSystem::Level::LevelManager::readConfigResource();
    ASSERT_GE(levels.size(), 1u);
    std::set<ObstacleObjects> kinds;
    for (const auto& [number, level] : levels) {
        GameDataManager::getInstance().enableLevel(number);
        GameDataManager::getInstance().eggs().setValue(100);
        EXPECT_EQ(loadAndRun(GameSystem::SceneNames::LEVEL), std::vector<std::string>{})
            << "level " << number;
        for (const GameItems::Obstacle* obstacle : engine::findObjectsOfType<GameItems::Obstacle>(true)) {
            kinds.insert(obstacle->obstacleObjectId);
        }
    }
    // Together the levels placed every kind of obstacle and both portals.
    for (int kind = 0; kind <= static_cast<int>(ObstacleObjects::portalOrange); ++kind) {
        EXPECT_TRUE(kinds.count(static_cast<ObstacleObjects>(kind)))
            << obstacleObjectsName(static_cast<ObstacleObjects>(kind)) << " was never placed";
    }
}

// What play makes later (animals, effects, goal counters, shop rows, wish buttons, the touch
// controller) comes from templates, checked when instantiated: each is made once here, under an
// inactive holder so that none of them wakes, and must come out whole.
TEST_F(SceneWiringTest, EveryTemplateIsWiredOnItsOwn) {
    engine::world().loadSceneNow(GameSystem::SceneNames::LEVEL);
    engine::SceneObject& holder = engine::createObject("Holder");
    holder.setActive(false);
    const std::vector<std::string> paths = engine::Templates::paths();
    ASSERT_FALSE(paths.empty());
    for (const std::string& path : paths) {
        try {
            engine::instantiate(*engine::Templates::find(path), &holder);
        } catch (const std::exception& e) {
            ADD_FAILURE() << path << ": " << e.what();
        }
    }
}

// A builder that forgets one wire: the scene is not built and the error says which.
TEST_F(SceneWiringTest, AForgottenWireFailsTheSceneWithTheComponentAndTheField) {
    const engine::SceneRegistry::Builder level =
        engine::SceneRegistry::builder(GameSystem::SceneNames::LEVEL);
    engine::SceneRegistry::add(FORGETFUL, [level](engine::Scene& scene) {
        level(scene);
        engine::findObjectOfType<Ui::Windows::WindowManager>(true)->winWindow.reset();
    });
    try {
        engine::world().loadSceneNow(FORGETFUL);
        FAIL() << "built with a wire missing";
    } catch (const std::logic_error& e) {
        EXPECT_NE(std::string(e.what()).find("Ui::Windows::WindowManager.winWindow is not wired"),
                  std::string::npos)
            << e.what();
    }
    EXPECT_FALSE(engine::world().activeScene().isLoaded());
    EXPECT_EQ(engine::world().activeScene().rootCount(), 0u);

    // And a template that forgets one, made during play, is not made.
    const std::shared_ptr<engine::ObjectTemplate> counter =
        engine::Templates::find(content::paths::GOAL_COUNTER);
    ASSERT_NE(counter, nullptr);
    engine::ObjectTemplate forgetful = *counter;
    forgetful.build = [build = counter->build](engine::SceneObject& root) {
        build(root);
        root.getComponentInChildren<Ui::Widgets::GoalCounter>(true)->label.reset();
    };
    engine::world().loadSceneNow(GameSystem::SceneNames::LEVEL);
    const std::size_t objects = engine::world().objectCount();
    try {
        engine::instantiate(forgetful);
        FAIL() << "made with a wire missing";
    } catch (const std::logic_error& e) {
        EXPECT_NE(std::string(e.what()).find("Ui::Widgets::GoalCounter.label is not wired"),
                  std::string::npos)
            << e.what();
    }
    EXPECT_EQ(engine::world().objectCount(), objects);
}

} // namespace

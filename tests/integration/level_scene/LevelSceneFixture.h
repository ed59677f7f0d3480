#pragma once

#include "content/Content.h"
#include "content/kit/Lookups.h"
#include "content/kit/Paths.h"
#include "content/kit/Playfield.h"

#include "Scripts/GameItems/LauncherController.h"
#include "Scripts/GameItems/MergeObject.h"
#include "Scripts/GameSystem/Events/LevelEventBus.h"
#include "Scripts/GameSystem/GameDataManager.h"
#include "Scripts/GameSystem/GameProcessor.h"
#include "Scripts/GameSystem/GameSceneManager.h"
#include "Scripts/GameSystem/Level/LevelManager.h"
#include "Scripts/GameSystem/SceneNames.h"
#include "Scripts/MergeObjectProvider.h"
#include "Scripts/Ui/Widgets/LevelTimer.h"

#include "tests/support/ScopedWorld.h"

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/physics/Rigidbody.h"
#include "engine/platform/Files.h"
#include "engine/platform/Input.h"
#include "engine/platform/Resources.h"
#include "engine/platform/SettingsStore.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

namespace level_scene_tests {

namespace fs = std::filesystem;
using GameSystem::MergeObjectLevel;
using GameSystem::Events::LevelEventBus;

// What the level's bus said, with the real time of each event.
struct BusLog {
    struct Merge {
        MergeObjectLevel previous, next;
        bool operator==(const Merge&) const = default;
        friend void PrintTo(const Merge& m, std::ostream* os) {
            *os << static_cast<int>(m.previous) << "->" << static_cast<int>(m.next);
        }
    };
    std::vector<Merge> merges;
    std::vector<float> goalsComplete, levelWin, timeUp, fouls, needsCleanup, topLevelMerges;
    // The level timer's time left when the goals were complete.
    float timeLeftAtGoals = -1.f;

    void subscribe() {
        auto& bus = LevelEventBus::getInstance();
        bus.onObjectMerged.subscribe(this, &BusLog::merged);
        bus.onLevelGoalsComplete.subscribe(this, &BusLog::goalsCompleted);
        bus.onLevelWin.subscribe(this, &BusLog::won);
        bus.onTimeUp.subscribe(this, &BusLog::timedOut);
        bus.onFoul.subscribe(this, &BusLog::fouled);
        bus.onNeedsCleanup.subscribe(this, &BusLog::cleanupNeeded);
        bus.onTopLevelMerge.subscribe(this, &BusLog::topLevelMerged);
    }
    void unsubscribe() {
        auto& bus = LevelEventBus::getInstance();
        bus.onObjectMerged.unsubscribe(this, &BusLog::merged);
        bus.onLevelGoalsComplete.unsubscribe(this, &BusLog::goalsCompleted);
        bus.onLevelWin.unsubscribe(this, &BusLog::won);
        bus.onTimeUp.unsubscribe(this, &BusLog::timedOut);
        bus.onFoul.unsubscribe(this, &BusLog::fouled);
        bus.onNeedsCleanup.unsubscribe(this, &BusLog::cleanupNeeded);
        bus.onTopLevelMerge.unsubscribe(this, &BusLog::topLevelMerged);
    }

    // Forgets what was heard; the subscriptions stay.
    void clear() {
        merges.clear();
        for (auto* list : {&goalsComplete, &levelWin, &timeUp, &fouls, &needsCleanup, &topLevelMerges}) {
            list->clear();
        }
        timeLeftAtGoals = -1.f;
    }

    void merged(MergeObjectLevel previous, MergeObjectLevel next) { merges.push_back({previous, next}); }
    static float now() { return engine::Time::realtimeSinceStartup(); }
    void goalsCompleted() {
        goalsComplete.push_back(now());
        if (auto* timer = Ui::Widgets::LevelTimer::getInstance()) {
            timeLeftAtGoals = timer->levelTimeLeft.value();
        }
    }
    void won() { levelWin.push_back(now()); }
    void timedOut() { timeUp.push_back(now()); }
    void fouled() { fouls.push_back(now()); }
    void cleanupNeeded() { needsCleanup.push_back(now()); }
    void topLevelMerged() { topLevelMerges.push_back(now()); }
};

// The real level scene ("Scenes/Level" as registerContent makes it) on real physics, played
// through engine::Input frame by frame as the platform delivers touches. Each test has its own
// data and config folders, so it starts from a fresh game state.
class LevelSceneTest : public testing::Test {
protected:
    static constexpr float DT = 1.f / 60.f;
    static constexpr int WIDTH = 1080;
    static constexpr int HEIGHT = 1920;

    void SetUp() override {
        const auto* info = testing::UnitTest::GetInstance()->current_test_info();
        dir = fs::path(BARNFLING_BINARY_DIR) / "tests" / "level_scene" /
              (std::string(info->test_suite_name()) + "." + info->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
        engine::paths::setConfigDir((dir / "config").string());
        engine::paths::setDataDir((dir / "data").string());
        // The plays below know their levels' layouts by heart, so they play a copy of their own
        // (play_levels.json) beside the game's sounds, whatever the shipped levels become.
        fs::create_directories(dir / "assets" / "LevelConfigs");
        fs::copy_file(fs::path(BARNFLING_SOURCE_DIR) / "tests/integration/level_scene/play_levels.json",
                      dir / "assets" / "LevelConfigs" / "levels.json");
        engine::Resources::setAssetsDir("");
        fs::create_directory_symlink(fs::absolute(fs::path(engine::Resources::assetsDir()) / "Sounds"),
                                     dir / "assets" / "Sounds");
        engine::Resources::setAssetsDir((dir / "assets").string());
        engine::SettingsStore::resetInstance();
        GameSystem::GameDataManager::discardInstance();
        engine::Input::reset();
        engine::Input::setScreenSize(WIDTH, HEIGHT);
        GameSystem::GameSceneManager::getInstance().resumeGame();
        registerContent();
        bus.subscribe();
    }

    void TearDown() override {
        bus.unsubscribe();
        engine::World::reset();
        GameSystem::GameSceneManager::getInstance().resumeGame();
        engine::Input::reset();
        engine::SettingsStore::resetInstance();
        GameSystem::GameDataManager::discardInstance();
        engine::paths::setConfigDir("");
        engine::paths::setDataDir("");
        engine::Resources::setAssetsDir("");
        fs::remove_all(dir);
    }

    // Loads the level scene for level `number` and lets its layout be placed (0.1 s in).
    void startLevel(int number) {
        GameSystem::GameDataManager::getInstance().enableLevel(number);
        engine::world().loadSceneNow(GameSystem::SceneNames::LEVEL);
        runFor(0.2f);
        ASSERT_TRUE(launcher()) << "the level scene has no launcher";
    }

    // One frame; `feed` hands the frame's input to the platform.
    void frame(const std::function<void()>& feed = {}) {
        engine::Input::beginFrame();
        if (feed) {
            feed();
        }
        engine::world().tick(DT);
    }
    void runFor(float seconds) {
        const int n = static_cast<int>(std::lround(seconds / DT));
        for (int i = 0; i < n; ++i) {
            frame();
        }
    }

    // A finger down at the bottom of the screen, dragged sideways by dx pixels, and lifted.
    void swipe(float dx) {
        const glm::vec2 start{WIDTH / 2.f, 300.f};
        frame([&] { engine::Input::touchDown(0, start); });
        frame([&] { engine::Input::touchMove(0, start + glm::vec2(dx, 0.f)); });
        frame();
        frame([&] { engine::Input::touchUp(0, start + glm::vec2(dx, 0.f)); });
        frame();
    }
    // Turns the launcher from straight ahead to `degrees` (the scene's sensitivity) and kicks.
    void kickAt(float degrees) {
        const float current = launcher()->getCurrentAngle();
        swipe((degrees - current) / launcher()->sensitivity * static_cast<float>(WIDTH));
    }
    // The direction from the launcher to a point of the field, in the launcher's degrees.
    static float aimAt(glm::vec3 target) {
        const glm::vec3 d = target - content::playfield::LAUNCHER_POSITION;
        return glm::degrees(std::atan2(d.x, d.z));
    }

    static GameItems::LauncherController* launcher() {
        return engine::findObjectOfType<GameItems::LauncherController>(true);
    }
    static GameSystem::GameProcessor* processor() { return GameSystem::GameProcessor::getInstance(); }
    static Ui::Widgets::LevelTimer* timer() { return Ui::Widgets::LevelTimer::getInstance(); }
    static GameSystem::GameDataStructure& stats() { return GameSystem::GameDataManager::getInstance().stats; }

    // Every live animal of the scene, waiting one included.
    static std::vector<GameItems::MergeObject*> animals() {
        return engine::findObjectsOfType<GameItems::MergeObject>(false);
    }
    static std::vector<GameItems::MergeObject*> animalsOf(MergeObjectLevel kind) {
        std::vector<GameItems::MergeObject*> out;
        for (GameItems::MergeObject* m : animals()) {
            if (m->objectLevelLevel == kind && !m->sceneObject().isDestroyed()) {
                out.push_back(m);
            }
        }
        return out;
    }

    // An animal made from the scene's own template, as the layout would place it.
    static GameItems::MergeObject& place(MergeObjectLevel kind, glm::vec3 position, bool deployed) {
        auto prefab = MergeObjectProvider::getInstance()->getObjectPrefabOfLevel(kind);
        engine::SceneObject& o =
            engine::instantiate(*prefab, position, glm::quat(1.f, 0.f, 0.f, 0.f),
                                &GameSystem::Level::LevelManager::getInstance()->sceneObject());
        auto* m = o.getComponent<GameItems::MergeObject>();
        m->isDeployed = deployed;
        return *m;
    }

    testing_support::ScopedWorld world;
    engine::log::Capture log;
    BusLog bus;
    fs::path dir;
};

} // namespace level_scene_tests

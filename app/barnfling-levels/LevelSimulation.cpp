#include "app/barnfling-levels/LevelSimulation.h"

#include "content/kit/Paths.h"

#include "Scripts/GameItems/LauncherController.h"
#include "Scripts/GameSystem/Events/LevelEventBus.h"
#include "Scripts/GameSystem/GameDataManager.h"
#include "Scripts/GameSystem/GameSceneManager.h"

#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/platform/Input.h"

#include <random>

namespace content {

namespace {

constexpr float FRAME = 1.f / 60.f;

// Hears how the play ends.
struct Outcome {
    bool goalsComplete = false;
    bool timeUp = false;
    float at = 0.f;
    void complete() {
        goalsComplete = true;
        at = engine::Time::time();
    }
    void timedOut() {
        timeUp = true;
        at = engine::Time::time();
    }
};

void frame() {
    engine::Input::beginFrame();
    engine::world().tick(FRAME);
}

} // namespace

PlayResult simulateLevel(int level, std::uint64_t seed, float maxSeconds) {
    using GameSystem::Events::LevelEventBus;
    engine::World::reset();
    engine::Input::reset();
    engine::Random::seed(seed);
    GameSystem::GameSceneManager::getInstance().resumeGame();
    GameSystem::GameDataManager::getInstance().enableLevel(level);

    Outcome outcome;
    auto& bus = LevelEventBus::getInstance();
    bus.onLevelGoalsComplete.subscribe(&outcome, &Outcome::complete);
    bus.onTimeUp.subscribe(&outcome, &Outcome::timedOut);

    PlayResult result;
    std::mt19937_64 aims(seed);
    std::uniform_real_distribution<float> angle(-GameItems::LauncherController::MAX_ANGLE,
                                                GameItems::LauncherController::MAX_ANGLE);
    try {
        engine::world().loadSceneNow(paths::LEVEL_SCENE);
        const float width = static_cast<float>(engine::Input::screenWidth());
        const glm::vec2 start{width / 2.f, 300.f};
        while (!outcome.goalsComplete && !outcome.timeUp && engine::Time::time() < maxSeconds) {
            auto* launcher = engine::findObjectOfType<GameItems::LauncherController>(true);
            if (!launcher || !launcher->sceneObject().activeInHierarchy()) {
                break; // out of eggs
            }
            if (launcher->spawnedObject && engine::Time::time() > 0.2f) {
                // Down, drag to the aim, lift: the kick goes where the swipe turned the launcher.
                const float dx = (angle(aims) - launcher->getCurrentAngle()) / launcher->sensitivity * width;
                engine::Input::beginFrame();
                engine::Input::touchDown(0, start);
                engine::world().tick(FRAME);
                engine::Input::beginFrame();
                engine::Input::touchMove(0, start + glm::vec2(dx, 0.f));
                engine::world().tick(FRAME);
                frame();
                engine::Input::beginFrame();
                engine::Input::touchUp(0, start + glm::vec2(dx, 0.f));
                engine::world().tick(FRAME);
                ++result.kicks;
            }
            frame();
        }
    } catch (...) {
        bus.onLevelGoalsComplete.unsubscribe(&outcome, &Outcome::complete);
        bus.onTimeUp.unsubscribe(&outcome, &Outcome::timedOut);
        engine::World::reset();
        throw;
    }
    bus.onLevelGoalsComplete.unsubscribe(&outcome, &Outcome::complete);
    bus.onTimeUp.unsubscribe(&outcome, &Outcome::timedOut);
    result.won = outcome.goalsComplete;
    result.timeUp = outcome.timeUp && !outcome.goalsComplete;
    result.seconds = outcome.goalsComplete || outcome.timeUp ? outcome.at : engine::Time::time();
    engine::World::reset();
    engine::Input::reset();
    return result;
}

} // namespace content

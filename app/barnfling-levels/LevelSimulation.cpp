/*
 * Plays one level in the real scene, without a window of its own, by feeding touches into the
 * input and ticking the world at a fixed step. Outcome listens to the level's event bus while the
 * loop in simulateLevel waits for an animal, lets the chosen player pick an angle and hands it to
 * swipeTo. The two meet in Outcome's flags and counts: events set them during ticks, and the loop
 * reads them to stop, to answer clean-up requests and to aim. World, input and random source are
 * process-wide and reset or seeded first, so plays must run one at a time in a process.
 */
#include "app/barnfling-levels/LevelSimulation.h"

#include "app/barnfling-levels/AimPlanner.h"

#include "Scripts/GameItems/LauncherController.h"
#include "Scripts/GameSystem/Events/LevelEventBus.h"
#include "Scripts/GameSystem/GameDataManager.h"
#include "Scripts/GameSystem/GameSceneManager.h"
#include "Scripts/GameSystem/Level/LevelManager.h"
#include "Scripts/GameSystem/SceneNames.h"
#include "Scripts/Ui/Widgets/LevelTimer.h"

#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/physics/Rigidbody.h"
#include "engine/platform/Input.h"

#include <glm/geometric.hpp>

#include <algorithm>
#include <random>

namespace content {

namespace {

// Every tick gets this same step, so a play advances by game time and not by the wall clock.
constexpr float FRAME = 1.f / 60.f;
// The aiming player looks before it kicks: until the field is this slow, or this long.
constexpr float SETTLED_SPEED = 1.5f;
constexpr float MAX_LOOK = 1.f;
// The person: how long it looks before a kick, how often it lets go early (and then how soon),
// and the spread of its aim about the kick it means, in degrees.
constexpr float PERSON_LOOK_MIN = 1.f;
constexpr float PERSON_LOOK_MAX = 2.f;
constexpr float PERSON_EARLY_SHARE = 0.2f;
constexpr float PERSON_EARLY_MIN = 0.3f;
constexpr float PERSON_EARLY_MAX = 0.6f;
constexpr float PERSON_AIM_ERROR = 3.f;

// Hears how the play goes.
struct Outcome {
    bool goalsComplete = false;
    bool timeUp = false;
    float at = 0.f;
    float timeLeft = 0.f;
    int fouls = 0;
    int topLevelMerges = 0;
    int cleanupsAsked = 0;
    std::vector<GameSystem::MergeObjectLevel> goalKinds;
    std::vector<int> counts;

    // The time left is read here, at the event, because the timer belongs to a scene that may tick
    // on before the loop looks. Without a timer it stays 0.
    void complete() {
        goalsComplete = true;
        at = engine::Time::time();
        if (auto* timer = Ui::Widgets::LevelTimer::getInstance()) {
            timeLeft = timer->levelTimeLeft.value();
        }
    }
    void timedOut() {
        timeUp = true;
        at = engine::Time::time();
    }
    void fouled() { ++fouls; }
    void topLevelMerged() { ++topLevelMerges; }
    void cleanupNeeded() { ++cleanupsAsked; }
    // The goal checker's counting, kept for the aiming player.
    void merged(GameSystem::MergeObjectLevel previous, GameSystem::MergeObjectLevel next) {
        // A merge uses up two of the previous kind and makes one of the next: with counts of 2 and
        // 0 for two neighbouring goals, merging the pair gives 0 and 1. Counts rise only through
        // merges, so a pair that came about otherwise was never counted, and the floor at 0 keeps
        // it from driving the count negative.
        for (std::size_t i = 0; i < goalKinds.size(); ++i) {
            if (goalKinds[i] == next) {
                ++counts[i];
            }
            if (goalKinds[i] == previous) {
                counts[i] = std::max(0, counts[i] - 2);
            }
        }
    }

    // The bus is given this object's address, so an Outcome must stay where it is until
    // unsubscribe, which has to undo the same six pairs.
    void subscribe() {
        auto& bus = GameSystem::Events::LevelEventBus::getInstance();
        bus.onLevelGoalsComplete.subscribe(this, &Outcome::complete);
        bus.onTimeUp.subscribe(this, &Outcome::timedOut);
        bus.onFoul.subscribe(this, &Outcome::fouled);
        bus.onTopLevelMerge.subscribe(this, &Outcome::topLevelMerged);
        bus.onNeedsCleanup.subscribe(this, &Outcome::cleanupNeeded);
        bus.onObjectMerged.subscribe(this, &Outcome::merged);
    }
    void unsubscribe() {
        auto& bus = GameSystem::Events::LevelEventBus::getInstance();
        bus.onLevelGoalsComplete.unsubscribe(this, &Outcome::complete);
        bus.onTimeUp.unsubscribe(this, &Outcome::timedOut);
        bus.onFoul.unsubscribe(this, &Outcome::fouled);
        bus.onTopLevelMerge.unsubscribe(this, &Outcome::topLevelMerged);
        bus.onNeedsCleanup.unsubscribe(this, &Outcome::cleanupNeeded);
        bus.onObjectMerged.unsubscribe(this, &Outcome::merged);
    }
};

void frame() {
    engine::Input::beginFrame();
    engine::world().tick(FRAME);
}

// Kinematic bodies are left out. With no moving body the result is 0, so an empty field counts as
// settled.
float fieldSpeed() {
    float fastest = 0.f;
    for (engine::Rigidbody* body : engine::findObjectsOfType<engine::Rigidbody>(false)) {
        if (!body->isKinematic()) {
            fastest = std::max(fastest, glm::length(body->velocity()));
        }
    }
    return fastest;
}

// Down, drag to the aim, lift: the kick goes where the swipe turned the launcher.
void swipeTo(GameItems::LauncherController& launcher, float degrees) {
    const float width = static_cast<float>(engine::Input::screenWidth());
    const glm::vec2 start{width / 2.f, 300.f};
    // Inverts the launcher's turn, which is taken as drag / width * sensitivity degrees. If the
    // width were 1000 and the sensitivity 100, going from 10 to 30 degrees would need a drag of 20
    // / 100 * 1000 = 200 pixels.
    const float dx = (degrees - launcher.getCurrentAngle()) / launcher.sensitivity * width;
    engine::Input::beginFrame();
    engine::Input::touchDown(0, start);
    engine::world().tick(FRAME);
    engine::Input::beginFrame();
    engine::Input::touchMove(0, start + glm::vec2(dx, 0.f));
    engine::world().tick(FRAME);
    // One tick with the finger held still separates the drag from the lift. The whole swipe takes
    // four ticks, about 0.07 s of game time.
    frame();
    engine::Input::beginFrame();
    engine::Input::touchUp(0, start + glm::vec2(dx, 0.f));
    engine::world().tick(FRAME);
}

} // namespace

PlayResult simulateLevel(int level, std::uint64_t seed, Player player, float maxSeconds) {
    engine::World::reset();
    engine::Input::reset();
    engine::Random::seed(seed);
    auto& scenes = GameSystem::GameSceneManager::getInstance();
    scenes.resumeGame();
    auto& game = GameSystem::GameDataManager::getInstance();
    game.enableLevel(level);
    // Taken before the scene loads, so eggsSpent is the net change over the load and the play
    // together.
    const int eggsAtStart = game.eggs().value();

    Outcome outcome;
    // Subscribed before the load so that events raised while loading are heard too.
    outcome.subscribe();
    PlayResult result;
    // A generator apart from engine::Random, so numbers drawn from it here do not shift the
    // engine's own sequence.
    std::mt19937_64 choices(seed);
    std::uniform_real_distribution<float> angle(-GameItems::LauncherController::MAX_ANGLE,
                                                GameItems::LauncherController::MAX_ANGLE);
    try {
        engine::world().loadSceneNow(GameSystem::SceneNames::LEVEL);
        // Both lists are filled in goal order, so one index means the same goal in each.
        for (const auto& goal :
             GameSystem::Level::LevelManager::requireInstance().getCurrentLevel().levelParams.levelGoals) {
            outcome.goalKinds.push_back(goal.mergeObjectLevel);
            outcome.counts.push_back(goal.actualCount);
        }
        // Negative means that no wait is running; it is set when an animal is first seen ready and
        // cleared after each kick.
        float waitingSince = -1.f;
        float lookFor = 0.f; // the person's look at the field before this kick
        std::uniform_real_distribution<float> unit(0.f, 1.f);
        std::normal_distribution<float> aimError(0.f, PERSON_AIM_ERROR);
        int cleanupsTaken = 0;
        while (!outcome.goalsComplete && !outcome.timeUp && engine::Time::time() < maxSeconds) {
            if (scenes.isGamePaused()) {
                scenes.resumeGame(); // a window opened: the player closes it
            }
            auto* launcher = engine::findObjectOfType<GameItems::LauncherController>(true);
            if (!launcher || !launcher->sceneObject().activeInHierarchy()) {
                break; // out of eggs
            }
            // Requests that pile up between two passes are answered by one clean-up: if the count
            // goes from 1 to 3, the field is cleared once and 3 is noted as taken. The result
            // reports the requests, not the clearings.
            if (outcome.cleanupsAsked > cleanupsTaken) {
                cleanupsTaken = outcome.cleanupsAsked;
                launcher->clearObjectsInRange();
            }
            const float now = engine::Time::time();
            if (!launcher->spawnedObject || now <= 0.2f) {
                waitingSince = -1.f;
                frame();
                continue;
            }
            if (waitingSince < 0.f) {
                waitingSince = now;
                // Drawn once per wait; drawing anew each frame would let the first short draw end
                // the look. A first draw of 0.1 is below 0.2 and lets go early, after 0.3 + 0.3 *
                // 0.5 = 0.45 s if the second is 0.5; a first draw of 0.7 gives 1 + 1 * 0.5 = 1.5
                // s.
                if (player == Player::person) {
                    lookFor = unit(choices) < PERSON_EARLY_SHARE
                                  ? PERSON_EARLY_MIN + (PERSON_EARLY_MAX - PERSON_EARLY_MIN) * unit(choices)
                                  : PERSON_LOOK_MIN + (PERSON_LOOK_MAX - PERSON_LOOK_MIN) * unit(choices);
                }
            }
            if (player == Player::random) {
                swipeTo(*launcher, angle(choices));
            } else if (player == Player::person) {
                // Waiting goes one frame at a time through the top of the loop, so the end of the
                // level, pauses and clean-ups are still noticed.
                if (now - waitingSince < lookFor) {
                    frame();
                    continue;
                }
                const FieldModel field = readField(outcome.counts);
                const float meant = chooseAim(field, GameItems::LauncherController::MAX_ANGLE, choices);
                const float limit = GameItems::LauncherController::MAX_ANGLE;
                // About two thirds of the errors lie within 3 degrees. The clamp keeps an aim near
                // the edge within the launcher's range.
                swipeTo(*launcher, std::clamp(meant + aimError(choices), -limit, limit));
            } else {
                if (fieldSpeed() > SETTLED_SPEED && now - waitingSince < MAX_LOOK) {
                    frame();
                    continue;
                }
                const FieldModel field = readField(outcome.counts);
                swipeTo(*launcher, chooseAim(field, GameItems::LauncherController::MAX_ANGLE, choices));
            }
            ++result.kicks;
            waitingSince = -1.f;
            frame();
        }
    } catch (...) {
        // The bus would otherwise keep a pointer to an Outcome that the rethrow destroys.
        outcome.unsubscribe();
        engine::World::reset();
        throw;
    }
    outcome.unsubscribe();
    result.won = outcome.goalsComplete;
    // A swipe runs several ticks between two checks of the loop, so both events can arrive in one
    // pass. The goals then take precedence, and won and timeUp are never both set.
    result.timeUp = outcome.timeUp && !outcome.goalsComplete;
    result.seconds = outcome.goalsComplete || outcome.timeUp ? outcome.at : engine::Time::time();
    result.timeLeft = outcome.goalsComplete ? outcome.timeLeft : 0.f;
    result.eggsSpent = eggsAtStart - game.eggs().value();
    result.fouls = outcome.fouls;
    result.topLevelMerges = outcome.topLevelMerges;
    result.cleanups = outcome.cleanupsAsked;
    engine::World::reset();
    engine::Input::reset();
    return result;
}

} // namespace content

#include "Scripts/GameSystem/GameProcessor.h"

#include "Scripts/GameItems/LauncherController.h"
#include "Scripts/GameItems/MergeObject.h"
#include "Scripts/GameSystem/Daily/DailyLevel.h"
#include "Scripts/GameSystem/Events/LevelEventBus.h"
#include "Scripts/GameSystem/GameDataManager.h"
#include "Scripts/GameSystem/Level/LevelManager.h"
#include "Scripts/GameSystem/Level/RewardManager.h"
#include "Scripts/GameSystem/MethodSequence.h"
#include "Scripts/GameSystem/SequencePlayer.h"
#include "Scripts/Ui/Widgets/LevelTimer.h"

#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/ParticleSystem.h"

#include <utility>

namespace GameSystem {

using Events::LevelEventBus;

namespace {

const Level::LevelParams& currentLevelParams() {
    return Level::LevelManager::requireInstance().getCurrentLevel().levelParams;
}

} // namespace

void GameProcessor::awake() {
    ownSequencePlayer();
    LevelEventBus& bus = LevelEventBus::getInstance();
    listen(bus.onObjectMerged, &GameProcessor::processObjectMerged);
    listen(bus.onLevelGoalsComplete, &GameProcessor::processLevelGoalsComplete);
    listen(bus.onTimeUp, &GameProcessor::processTimeUp);
    listen(bus.onTimeAdded, &GameProcessor::processTimeAdded);
    listen(bus.onFoul, &GameProcessor::processFoul);
    listen(engine::world().quitting, &GameProcessor::processQuit);
}

SequencePlayer& GameProcessor::ownSequencePlayer() {
    if (SequencePlayer* player = sequencePlayer.get()) {
        return *player;
    }
    SequencePlayer& player = sceneObject().getOrAddComponent<SequencePlayer>();
    sequencePlayer = engine::Ref<SequencePlayer>(&player);
    return player;
}

void GameProcessor::fixedUpdate() {
    if (levelWon_ || levelLost_) {
        return;
    }
    GameItems::LauncherController* launcher = launcherController.get();
    if (!launcher->isWaitingForEggs() || GameDataManager::getInstance().eggs().value() > 0) {
        outOfEggsRaised_ = false;
        restingFor_ = 0.f;
        return;
    }
    if (outOfEggsRaised_) {
        return;
    }
    bool settled = engine::Time::timeAsDouble() - launcher->lastKickTime() >= OUT_OF_EGGS_WAIT;
    if (const engine::Rigidbody* body = launcher->lastKickedBody(); body && !settled) {
        const glm::vec3 v = body->velocity();
        restingFor_ =
            glm::dot(v, v) < REST_SPEED * REST_SPEED ? restingFor_ + engine::Time::fixedDeltaTime() : 0.f;
        settled = restingFor_ >= REST_SECONDS;
    }
    if (settled) {
        outOfEggsRaised_ = true;
        LevelEventBus::getInstance().triggerOutOfEggs();
    }
}

void GameProcessor::processObjectMerged(MergeObjectLevel previous, MergeObjectLevel next) {
    if (next == MergeObjectLevel::egg && currentLevelParams().isOneOfGoalLevel(previous)) {
        LevelEventBus::getInstance().triggerTopLevelMerge();
    }
}

void GameProcessor::processFoul() {
    if (launcherController->needsCleanup()) {
        LevelEventBus::getInstance().triggerNeedsCleanup();
    }
}

// The level's save points are its ways out; a game closed in the level (the window, a signal)
// leaves it as well. The eggs kicked stay spent, and a won level's star and coins are banked as
// the farm would bank them: the level has already moved on, and coming back to a skipped level
// without its reward would lose the win.
void GameProcessor::processQuit() {
    if (levelWon_) {
        Level::RewardManager::getInstance().applyLastReward();
    }
    GameDataManager::getInstance().saveState();
}

void GameProcessor::processTimeUp() {
    if (levelWon_) {
        return;
    }
    levelLost_ = true;
    launcherController->disable();
}

// Time bought after a time-up: the lost level is played on from where it stopped.
void GameProcessor::processTimeAdded(float) {
    if (levelWon_ || !levelLost_) {
        return;
    }
    levelLost_ = false;
    launcherController->enable();
}

void GameProcessor::processLevelGoalsComplete() {
    if (levelWon_ || levelLost_) {
        return;
    }
    levelWon_ = true;
    // The won level's goals, taken before the level number moves on: the win effects belong to
    // its goal animals, and after the last configured level there is no "current" level any more.
    Level::LevelParams wonLevel = currentLevelParams();

    launcherController->disable();

    // The singleton search logs a scene without a timer; such a level pays no time coins.
    float timeLeft = 0.f;
    if (Ui::Widgets::LevelTimer* timer = Ui::Widgets::LevelTimer::getInstance()) {
        timeLeft = timer->levelTimeLeft.value();
        // A won level cannot run out of time in the 1.5 s before its win window: the out-of-time
        // dialog would offer a replay of the next level and drop the star just won.
        timer->stop();
    }
    const int coins = static_cast<int>(timeLeft / Level::RewardManager::TIME_REWARD_DIVIDER);
    Daily::DailyLevel& daily = Daily::DailyLevel::getInstance();
    if (daily.isPlaying()) {
        // No star and no level advance: the farm keeps the numbered levels' pace.
        const Daily::DailyLevel::Payment paid = daily.processWin(coins);
        Level::RewardManager::getInstance().createLastReward(0, paid.coins, paid.eggs);
    } else {
        Level::RewardManager::getInstance().createLastReward(1, coins > 0 ? coins : 0, 0);
        GameDataManager::getInstance().enableNextLevel();
    }

    MethodSequence sequence;
    engine::Ref<GameProcessor> self(this);
    sequence.addMethod(0.f, WIN_DELAY, [self, wonLevel = std::move(wonLevel)] {
        if (GameProcessor* processor = self.get()) {
            processor->playLevelCompleteAnimations(wonLevel);
        }
    });
    sequence.addMethod(0.f, 0.f, [] { LevelEventBus::getInstance().triggerLevelWin(); });
    ownSequencePlayer().playSequence(sequence);
}

std::vector<GameItems::MergeObject*> GameProcessor::getGoalObjects(const Level::LevelParams& level) const {
    std::vector<GameItems::MergeObject*> goalObjects;
    for (engine::SceneObject* object : engine::findObjectsWithTag(GameItems::MergeObject::TAG)) {
        // The two animals of the winning merge are still in the scene until the end of the frame.
        if (object->isDestroyed()) {
            continue;
        }
        GameItems::MergeObject* mergeObject = object->getComponent<GameItems::MergeObject>();
        if (mergeObject && level.isOneOfGoalLevel(mergeObject->objectLevelLevel)) {
            goalObjects.push_back(mergeObject);
        }
    }
    return goalObjects;
}

void GameProcessor::playLevelCompleteAnimations(const Level::LevelParams& level) {
    if (goalWinEffectPrefab) {
        for (GameItems::MergeObject* goalObject : getGoalObjects(level)) {
            engine::SceneObject& effect =
                engine::instantiate(*goalWinEffectPrefab, &goalObject->sceneObject());
            if (auto* particles = effect.getComponent<engine::ParticleSystem>()) {
                particles->play(true);
            }
        }
    }
    if (goalWinClip) {
        sfxSource->playOneShot(goalWinClip);
    }
}

} // namespace GameSystem

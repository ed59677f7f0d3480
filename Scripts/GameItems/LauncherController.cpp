/*
 * Runs a cycle: put out an animal, aim it by swipe, kick it, wait, put out the next. awake()
 * connects the merge, touch and egg events and tries the first spawn; a lifted finger goes through
 * a last aim() to kickObject(), which schedules the next spawn. update() keeps aiming and also
 * notices an animal that left without a kick, which leads to the same delayed spawn. spawnedObject
 * and waiting_ are set and cleared as a pair on these paths, so that each departure brings one
 * successor. The gate queries stand apart and deal with the field animals crowding around the
 * launcher.
 */
#include "Scripts/GameItems/LauncherController.h"

#include "Scripts/GameItems/MergeObject.h"
#include "Scripts/GameSystem/Events/LevelEventBus.h"
#include "Scripts/GameSystem/ExecuteAfterDelay.h"
#include "Scripts/GameSystem/GameDataManager.h"
#include "Scripts/GameSystem/GameProcessor.h"
#include "Scripts/GameSystem/GameSceneManager.h"
#include "Scripts/GameSystem/Level/LevelManager.h"
#include "Scripts/GameSystem/TouchController.h"
#include "Scripts/MergeObjectProvider.h"

#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"

#include <glm/gtc/quaternion.hpp>

#include <algorithm>
#include <cmath>

namespace GameItems {

using GameSystem::MergeObjectLevel;

void LauncherController::awake() {
    audioSource = engine::Ref<engine::AudioSource>(getComponent<engine::AudioSource>());
    touchController =
        engine::Ref<GameSystem::TouchController>(GameSystem::TouchController::getInstanceOnScene());

    listen(GameSystem::Events::LevelEventBus::getInstance().onObjectMerged,
           &LauncherController::processObjectMerged);
    if (GameSystem::TouchController* touch = touchController.get()) {
        listen(touch->onTouchDown, &LauncherController::processTouchDown);
        listen(touch->onTouchUp, &LauncherController::processTouchUp);
    }
    listen(GameSystem::GameDataManager::getInstance().eggs().onChange,
           &LauncherController::processEggsChanged);

    lastKickTime_ = engine::Time::timeAsDouble();
    spawnNewObject();
}

void LauncherController::processObjectMerged(MergeObjectLevel, MergeObjectLevel next) {
    // The kind made by a merge can also be egg again, so the comparison keeps the highest kind
    // from falling back.
    if (next > maxLevel) {
        maxLevel = next;
    }
}

void LauncherController::processEggsChanged(Aspects::Aspect<int>&, int, int newValue) {
    // Eggs again (the shop, or a merge that pays one): the launcher offers the next animal.
    if (waitingForEggs_ && newValue > 0 && canKick && sceneObject().activeInHierarchy() && !spawnedObject) {
        // waitingForEggs_ is set only by a spawn that found no eggs, so an egg gained during the
        // normal delay after a kick does not bring a second animal ahead of the scheduled one.
        spawnNewObject();
    }
}

void LauncherController::processTouchDown() {
    trajectory->setEnabled(true);
}

void LauncherController::processTouchUp() {
    trajectory->setEnabled(false);
    // The touch's end position is known now; this frame's aiming may have run before it came.
    aim();
    // The next swipe adds to this angle. During a touch prevAngle stays fixed, so aiming many
    // times with the same swipe gives the same angle instead of adding it up.
    prevAngle = currentAngle;
    if (canKick) {
        kickObject();
    }
}

void LauncherController::disable() {
    canKick = false;
    sceneObject().setActive(false);
}

void LauncherController::enable() {
    if (canKick && sceneObject().activeSelf()) {
        // Already on: going further while a delayed spawn is pending would put out an animal now
        // and another when the delay ends.
        return;
    }
    canKick = true;
    sceneObject().setActive(true);
    // A spawn that was due went with the launcher's routines when it was switched off.
    if (!spawnedObject) {
        // Eggs that came while the launcher was off were ignored by processEggsChanged(); this
        // call checks the count afresh.
        spawnNewObject();
    }
}

float LauncherController::aimAngle(float prevAngle, float swipeX, float sensitivity) {
    // With sensitivity 25, half a screen turns it 12.5 degrees; from 55 that would be 67.5, which
    // is held at 60.
    return std::clamp(prevAngle + swipeX * sensitivity, -MAX_ANGLE, MAX_ANGLE);
}

void LauncherController::update() {
    watchWaitingAnimal();
    aim();
}

void LauncherController::aim() {
    const GameSystem::TouchController* touch = touchController.get();
    if (!touch) {
        return;
    }
    const float distance = touch->getHorizontalDistance();
    if (distance == 0.f) {
        swipeX = 0.f;
        return;
    }
    swipeX = distance / touch->screenSize.x;
    // NaN compares false with both limits, so the clamp in aimAngle() would let it through into
    // the rotation.
    if (swipeX == 0.f || std::isnan(swipeX)) {
        return;
    }
    currentAngle = aimAngle(prevAngle, swipeX, sensitivity);
    // A yaw only: the launcher stays level, and 0 faces the world's +Z.
    transform().setRotation(glm::angleAxis(glm::radians(currentAngle), glm::vec3(0.f, 1.f, 0.f)));
}

MergeObjectLevel
LauncherController::chooseObjectLevel(MergeObjectLevel maxLevel, int objectLevelOffset,
                                      const std::function<bool(MergeObjectLevel)>& isGoalLevel) {
    // With maxLevel at value 5 and an offset of 2 the draw covers 0 to 3; with maxLevel at 1 the
    // difference is -1, raised to 0, so only egg can be drawn.
    const int high = std::clamp(static_cast<int>(maxLevel) - objectLevelOffset, 0, 100);
    int level = engine::Random::range(0, high + 1);
    // Each pass steps down or returns, so the walk ends. If 3 is drawn and 3 and 2 are goal kinds,
    // it stops at 1.
    while (isGoalLevel(static_cast<MergeObjectLevel>(level))) {
        if (level > static_cast<int>(MergeObjectLevel::egg)) {
            --level;
            continue;
        }
        // The walk has reached egg and egg is a goal kind: the breeding must start from somewhere.
        for (int k = static_cast<int>(MergeObjectLevel::hatchling);
             k <= static_cast<int>(MergeObjectLevel::cow); ++k) {
            if (!isGoalLevel(static_cast<MergeObjectLevel>(k))) {
                // This search goes upwards without regard to high, so the kind offered here may
                // lie above the range of the draw.
                return static_cast<MergeObjectLevel>(k);
            }
        }
        return MergeObjectLevel::egg;
    }
    return static_cast<MergeObjectLevel>(level);
}

MergeObjectLevel LauncherController::getRandomObjectLevel() const {
    const auto& params = GameSystem::Level::LevelManager::requireInstance().getCurrentLevel().levelParams;
    return chooseObjectLevel(maxLevel, objectLevelOffset,
                             [&params](MergeObjectLevel level) { return params.isOneOfGoalLevel(level); });
}

void LauncherController::spawnNewObject() {
    if (GameSystem::GameDataManager::getInstance().eggs().value() <= 0) {
        // Leaves before anything is drawn, so the kind already announced as next is kept and comes
        // once there are eggs.
        waitingForEggs_ = true;
        return;
    }
    waitingForEggs_ = false;
    GameSystem::Level::LevelManager& levelManager = GameSystem::Level::LevelManager::requireInstance();
    // The animal shown as next is the one that comes, drawn with the bound of its own draw (the
    // highest kind reached when the animal before it was put out), so that a merge in between
    // never changes what the player was promised. The draws keep their order, one per animal.
    const MergeObjectLevel level = hasNext_ ? nextLevel_ : getRandomObjectLevel();
    // The first spawn draws twice, once for the animal put out and once for its successor; later
    // spawns draw only here.
    nextLevel_ = getRandomObjectLevel();
    hasNext_ = true;
    onNextChosen.raise(nextLevel_);
    const auto prefab = MergeObjectProvider::requireInstance().getObjectPrefabOfLevel(level);

    engine::SceneObject& spawned =
        engine::instantiate(*prefab, transform().position(), glm::quat(1.f, 0.f, 0.f, 0.f));
    spawnedObject = spawned.ref();
    // Kept apart from spawnedObject, because an empty reference alone cannot tell an animal
    // destroyed at the launcher from one that was kicked.
    waiting_ = true;
    if (auto* mergeObject = spawned.getComponent<MergeObject>()) {
        mergeObject->isAtSpawner = true;
    }
    spawned.setParent(&levelManager.sceneObject(), true);
}

void LauncherController::kickObject() {
    engine::SceneObject* spawned = spawnedObject.get();
    // Between a kick and the next spawn there is nothing to launch, so lifting the finger then
    // only turns the launcher.
    if (!spawned || GameSystem::GameSceneManager::getInstance().isGamePaused()) {
        return;
    }
    if (!launchSfx.empty()) {
        if (engine::AudioSource* source = audioSource.get()) {
            const int index = engine::Random::range(0, static_cast<int>(launchSfx.size()));
            source->playOneShot(launchSfx[static_cast<std::size_t>(index)]);
        }
    }

    const glm::vec3 launch = transform().forward() * force * LAUNCH_SPEED_FACTOR;
    // Cleared first, so that an animal without a body does not leave the previous kick's body
    // here.
    lastKicked_ = nullptr;
    lastKickTime_ = engine::Time::timeAsDouble();
    if (auto* body = spawned->getComponent<engine::Rigidbody>()) {
        // The waiting body must become dynamic before the push, since a kinematic body does not
        // respond to forces. With force 4 the speed given is 4 x 4.3 = 17.2, whatever the animal's
        // mass.
        body->setIsKinematic(false);
        body->addForce(launch, engine::ForceMode::VelocityChange);
        lastKicked_ = engine::Ref<engine::Rigidbody>(body);
    }
    if (GameSystem::GameProcessor* processor = GameSystem::GameProcessor::getInstance()) {
        // Obstacles divide an animal's speed by this value to get the loudness of a hit.
        processor->kickForce = glm::length(launch);
    }

    if (auto* mergeObject = spawned->getComponent<MergeObject>()) {
        mergeObject->isAtSpawner = false;
        mergeObject->isDeployed = true;
        if (mergeObject->objectLevelLevel == MergeObjectLevel::egg) {
            Aspects::IntAspect& eggs = GameSystem::GameDataManager::getInstance().eggs();
            // Paid well before the delayed spawn looks at the count, so after the last egg is
            // kicked that spawn goes into waiting unless more eggs have come.
            eggs.setValue(eggs.value() - 1);
        }
    }
    spawnedObject = nullptr;
    // Left true, this would make watchWaitingAnimal() take the kicked animal for a lost one and
    // schedule a second spawn.
    waiting_ = false;
    scheduleSpawn();
    onKicked.raise(*spawned);
}

void LauncherController::scheduleSpawn() {
    startRoutine(executeAfterDelay(SPAWN_DELAY, [this] { spawnNewObject(); }));
}

void LauncherController::watchWaitingAnimal() {
    if (!waiting_ || !canKick) {
        return;
    }
    engine::SceneObject* spawned = spawnedObject.get();
    if (spawned && !spawned->isDestroyed()) {
        const glm::vec3 offset = spawned->transform().position() - transform().position();
        // Squared lengths are compared, which saves a root: the limit is 0.25, so an animal 0.6
        // away (0.36) has left.
        if (glm::dot(offset, offset) <= WAITING_SPOT_RADIUS * WAITING_SPOT_RADIUS) {
            return;
        }
        // Moved away alive: it is an animal of the field now, free of charge since nobody kicked it.
        if (auto* mergeObject = spawned->getComponent<MergeObject>()) {
            mergeObject->isAtSpawner = false;
            mergeObject->isDeployed = true;
        }
        if (auto* body = spawned->getComponent<engine::Rigidbody>()) {
            body->setIsKinematic(false);
        }
    }
    // Reached for a destroyed animal as well as a moved one. The last kick's body and time stay as
    // they were, and onKicked is not raised.
    spawnedObject = nullptr;
    waiting_ = false;
    scheduleSpawn();
}

engine::Routine LauncherController::executeAfterDelay(float delay, std::function<void()> methodToExecute) {
    return GameSystem::executeAfterDelay(delay, std::move(methodToExecute), GameSystem::DelayClock::GameTime);
}

const std::vector<MergeObject*>& LauncherController::getMergeObjectsAtGate() {
    gateObjects_.clear();
    engine::Physics::overlapSphereNonAlloc(transform().position(), cleaningRange, gateColliders_);
    // Null after a kick until the next spawn; then no object is left out, and a kicked animal
    // still near the launcher counts.
    const engine::SceneObject* waiting = spawnedObject.get();
    for (engine::Collider* collider : gateColliders_) {
        engine::SceneObject& object = collider->sceneObject();
        MergeObject* mergeObject = object.getComponent<MergeObject>();
        if (mergeObject && object.compareTag(MergeObject::TAG) && &object != waiting) {
            gateObjects_.push_back(mergeObject);
        }
    }
    return gateObjects_;
}

bool LauncherController::needsCleanup() {
    // The size is read before forgetGate() empties the list it belongs to. Five animals are still
    // allowed; the sixth makes it crowded.
    const bool crowded = getMergeObjectsAtGate().size() > static_cast<std::size_t>(MAX_OBJECTS_AT_GATE);
    forgetGate();
    return crowded;
}

void LauncherController::clearObjectsInRange() {
    const std::vector<MergeObject*>& atGate = getMergeObjectsAtGate();
    if (atGate.size() > static_cast<std::size_t>(MAX_OBJECTS_AT_GATE)) {
        for (MergeObject* mergeObject : atGate) {
            // All animals found go, not just those above the limit. Destruction waits for the end
            // of the frame, so the remaining pointers in the list stay usable during the loop.
            engine::destroy(mergeObject->sceneObject());
        }
    }
    forgetGate();
}

void LauncherController::forgetGate() {
    // Only the capacity is kept: the pointers are good for the one query that found them.
    gateColliders_.clear();
    gateObjects_.clear();
}

} // namespace GameItems

/*
 * Turns a touch between two deployed animals of one kind into a single animal of the next kind.
 * onCollisionEnter picks the pair, marks and destroys both, then hands the meeting point to
 * instantiateNextLevelObject, which makes the new animal, puts it in play, adds the effects and
 * raises the object-merged event last. The next kind depends on the current level's highest goal
 * kind. Once the level's goals are complete, a flag set through the event bus keeps this handler
 * from merging.
 */
#include "Scripts/GameItems/MergeObject.h"

#include "Scripts/Effects/CameraShake.h"
#include "Scripts/Effects/KindChime.h"
#include "Scripts/Effects/ScalePunch.h"
#include "Scripts/GameSystem/Events/LevelEventBus.h"
#include "Scripts/GameSystem/Level/LevelManager.h"
#include "Scripts/MergeObjectProvider.h"
#include "Scripts/SpecialEffect.h"

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/Rigidbody.h"

#include <glm/gtc/quaternion.hpp>
#include <glm/gtx/quaternion.hpp>

namespace GameItems {

using GameSystem::MergeObjectLevel;
using GameSystem::Events::LevelEventBus;
using GameSystem::Level::LevelManager;

void MergeObject::awake() {
    sceneObject().setTag(TAG);
    // The goal test runs once, so a kind changed after waking neither gains nor loses the shine.
    if (LevelManager::requireInstance().getCurrentLevel().levelParams.isOneOfGoalLevel(objectLevelLevel) &&
        shineEffectPrefab) {
        engine::instantiate(*shineEffectPrefab, &sceneObject());
    }
    listen(LevelEventBus::getInstance().onLevelGoalsComplete, &MergeObject::blockMerge);
}

void MergeObject::kill() {
    engine::destroy(sceneObject());
}

void MergeObject::blockMerge() {
    isMergeBlocked = true;
}

// With top goat (4), goose (3) gives 4 % 5 = 4, goat, and goat gives 5 % 5 = 0, egg. Kinds above
// top need the early return, because the modulo would send sheep (6) to 7 % 5 = 2, chicken.
MergeObjectLevel MergeObject::nextKind(MergeObjectLevel level, MergeObjectLevel top) {
    if (level > top) {
        return MergeObjectLevel::egg;
    }
    return static_cast<MergeObjectLevel>((static_cast<int>(level) + 1) % (static_cast<int>(top) + 1));
}

MergeObjectLevel MergeObject::getNextMergeObjectLevel(MergeObjectLevel level) const {
    return nextKind(level, LevelManager::requireInstance().getCurrentLevel().levelParams.getMaxMergeLevel());
}

void MergeObject::onCollisionEnter(const engine::Collision& collision) {
    if (!isDeployed) {
        return;
    }
    engine::SceneObject& other = *collision.sceneObject;
    if (!other.compareTag(sceneObject().tag()) || isMerging || isMergeBlocked) {
        return;
    }
    MergeObject* otherMerge = other.getComponent<MergeObject>();
    if (!otherMerge || !otherMerge->isDeployed || otherMerge->isMerging ||
        otherMerge->objectLevelLevel != objectLevelLevel) {
        return;
    }
    // Both are marked before anything else, so the other's own handler for this contact (run
    // before or after this one in the same step) leaves it alone.
    isMerging = true;
    otherMerge->isMerging = true;
    engine::log::info("Merge!");
    // Destruction takes effect at the end of the frame, so this animal's kind, transform and
    // effect template can still be read below.
    engine::destroy(sceneObject());
    engine::destroy(other);
    instantiateNextLevelObject(collision.collider->closestPoint(transform().position()));
}

void MergeObject::feelArrival(engine::SceneObject& created, MergeObjectLevel next) {
    if (auto* punch = created.getComponent<Effects::ScalePunch>()) {
        punch->play();
    }
    constexpr int firstHeavy = static_cast<int>(MergeObjectLevel::goat);
    // Goat (4) has weight 1 and shakes at 0.25, cow (7) has weight 4 and shakes at 1.0, while
    // goose (3) gets 0 and no shake.
    const int weight = static_cast<int>(next) - firstHeavy + 1;
    if (weight > 0) {
        Effects::CameraShake::shakeMain(0.25f * static_cast<float>(weight));
    }
}

void MergeObject::instantiateNextLevelObject(glm::vec3 coordinates) {
    const MergeObjectLevel next = getNextMergeObjectLevel(objectLevelLevel);
    const std::shared_ptr<engine::ObjectTemplate> prefab =
        MergeObjectProvider::requireInstance().getObjectPrefabOfLevel(next);
    engine::SceneObject& created = engine::instantiate(*prefab, coordinates, glm::quat(1.f, 0.f, 0.f, 0.f));
    MergeObject* createdMerge = created.getComponent<MergeObject>();
    if (createdMerge) {
        // Without this flag the new animal would ignore its contacts and be refused by others,
        // ending any chain of merges.
        createdMerge->isDeployed = true;
    }
    if (auto* body = created.getComponent<engine::Rigidbody>()) {
        body->setIsKinematic(false);
    }

    // Face the world point three units along the animal's still unturned forward axis (world Z),
    // keeping the world's up direction up.
    engine::Transform& placed = created.transform();
    const glm::vec3 toTarget = placed.forward() * 3.f - placed.position();
    // An animal made right at the target point has no direction to normalize, so it keeps its
    // unturned rotation.
    if (glm::dot(toTarget, toTarget) > 1e-12f) {
        const glm::vec3 direction = glm::normalize(toTarget);
        // Looking straight up or down leaves no sideways axis to build the rotation from.
        if (std::abs(glm::dot(direction, glm::vec3(0.f, 1.f, 0.f))) < 1.f - 1e-6f) {
            placed.setRotation(glm::quatLookAtLH(direction, glm::vec3(0.f, 1.f, 0.f)));
        }
    }

    if (LevelManager* manager = LevelManager::getInstance()) {
        created.setParent(&manager->sceneObject(), true);
    }

    if (mergeEffectPrefab) {
        // Static, so that the address handed to spawn stays valid after this block ends.
        static const std::vector<engine::AudioClipPtr> none;
        engine::SceneObject& effect =
            SpecialEffect::spawn(*mergeEffectPrefab, created, std::nullopt,
                                 createdMerge ? &createdMerge->nativeSounds : &none, 0.f, 1.f, 1.f);
        if (auto* chime = effect.getComponentInChildren<Effects::KindChime>()) {
            chime->play(static_cast<int>(next));
        }
    }
    feelArrival(created, next);

    lastMergePoint_ = created.transform().position();
    // The event carries the consumed kind, then the made one; with top goat, two goats report goat
    // and egg.
    LevelEventBus::getInstance().triggerObjectMerged(objectLevelLevel, next);
}

} // namespace GameItems

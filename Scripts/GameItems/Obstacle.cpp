/*
 * Turns a touch by an animal into a hit effect and, for listed kinds, the animal's destruction.
 * Solid contacts and trigger entries each work out a point and a speed in their own way, then meet
 * in processHit(), which sets the loudness, spawns the effect and calls the virtual
 * processObjectKill(). A subclass can thus add to the outcome without touching the detection.
 */
#include "Scripts/GameItems/Obstacle.h"

#include "Scripts/GameItems/MergeObject.h"
#include "Scripts/GameSystem/GameProcessor.h"
#include "Scripts/SpecialEffect.h"

#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/Rigidbody.h"

#include <algorithm>
#include <cmath>

namespace GameItems {

void Obstacle::onCollisionEnter(const engine::Collision& collision) {
    if (!collision.sceneObject) {
        return;
    }
    if (MergeObject* mergeObject = collision.sceneObject->getComponent<MergeObject>()) {
        // The speed it hit with: by the time contacts are reported the solver has already
        // stopped the body against the obstacle, so its velocity now would make every head-on
        // hit silent.
        processHit(*mergeObject, collision.getContact(0).point, glm::length(collision.relativeVelocity));
    }
}

void Obstacle::onTriggerEnter(engine::Collider& other) {
    if (MergeObject* mergeObject = other.sceneObject().getComponent<MergeObject>()) {
        // A trigger volume does not slow the body down: its velocity is the speed it came in with.
        const auto* body = mergeObject->getComponent<engine::Rigidbody>();
        // A trigger entry brings no contact point, so the point of the animal's bounds nearest to
        // the obstacle's position stands in for it.
        processHit(*mergeObject, other.bounds().closestPoint(transform().position()),
                   body ? glm::length(body->velocity()) : 0.f);
    }
}

float Obstacle::hitVolume(float speed, float kickForce) {
    // Written as a negation so that NaN also ends here, along with zero and negative values.
    if (!(kickForce > 0.f)) {
        return 1.f;
    }
    // A hit at 8.6 after a launch at 17.2 gives 0.5; an animal faster than the launch gives more
    // than 1, as nothing is capped here.
    return speed / kickForce;
}

const GameSystem::GameProcessor* Obstacle::gameProcessor() {
    // While no processor has been found the reference stays empty, and the next hit searches
    // again.
    if (!gameProcessor_) {
        gameProcessor_ = engine::Ref<GameSystem::GameProcessor>(GameSystem::GameProcessor::getInstance());
    }
    return gameProcessor_.get();
}

void Obstacle::processHit(MergeObject& mergeObject, glm::vec3 contactPoint, float speed) {
    float volume = 1.f;
    if (mergeObject.getComponent<engine::Rigidbody>()) {
        const GameSystem::GameProcessor* processor = gameProcessor();
        volume = hitVolume(speed, processor ? processor->kickForce : 0.f);
    }

    if (hitEffectPrefab) {
        SpecialEffect::spawn(*hitEffectPrefab, sceneObject(), contactPoint,
                             getAudio(mergeObject.objectLevelLevel), hitEffectLifetime, volume, 2.f);
    }

    processObjectKill(mergeObject);
}

void Obstacle::processObjectKill(MergeObject& mergeObject) {
    if (std::find(destroysMergeObjects.begin(), destroysMergeObjects.end(), mergeObject.objectLevelLevel) !=
        destroysMergeObjects.end()) {
        // Copied before the kill, because both the effect and the event need the place.
        const glm::vec3 at = mergeObject.transform().position();
        if (killEffectPrefab) {
            SpecialEffect::spawn(*killEffectPrefab, sceneObject(), at, nullptr, KILL_EFFECT_LIFETIME, 1.f,
                                 1.f);
        }
        mergeObject.kill();
        // The animal's kind can still be read here, since kill() takes effect only at the end of
        // the frame.
        onKilled.raise(obstacleObjectId, mergeObject.objectLevelLevel, at);
    }
}

const Obstacle::AudioClips* Obstacle::getAudio(GameSystem::MergeObjectLevel objectLevel) const {
    if (const AudioClips* own = objectLevelClipOverrides.tryGet(objectLevel)) {
        return own;
    }
    return overrideAudioClips.empty() ? nullptr : &overrideAudioClips;
}

} // namespace GameItems

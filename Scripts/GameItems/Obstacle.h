#pragma once

#include "Scripts/GameItems/Pools/GameObjectPool.h"
#include "Scripts/GameSystem/MergeObjectLevel.h"
#include "Scripts/GameSystem/ObstacleObjects.h"
#include "Scripts/Utils/SerializableDictionary.h"

#include "engine/audio/AudioClip.h"
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/ObjectTemplate.h"
#include "engine/core/Ref.h"

#include <glm/vec3.hpp>

#include <memory>
#include <vector>

namespace engine {
class Collider;
class Collision;
} // namespace engine

namespace GameSystem {
class GameProcessor;
}

namespace GameItems {

class MergeObject;

// An obstacle of the playfield. An animal that hits it (its solid collider, or its trigger
// volume) makes a short hit effect whose loudness follows the animal's speed, and is destroyed
// when its kind is listed in destroysMergeObjects.
class Obstacle : public engine::Component {
public:
    using AudioClips = std::vector<engine::AudioClipPtr>;

    // The fields below come with the obstacle's template.
    GameSystem::ObstacleObjects obstacleObjectId = GameSystem::ObstacleObjects::anvil;
    // A pool of hit effects; the hit handling does not use it.
    std::shared_ptr<Pools::GameObjectPool> hitEffectsPool;
    // A scene object with a SpecialEffect.
    std::shared_ptr<engine::ObjectTemplate> hitEffectPrefab;
    // Hit sounds for kinds without their own list; left empty, the hit effect's own sounds play.
    AudioClips overrideAudioClips;
    // Hit sounds per animal kind.
    Utils::SerializableDictionary<GameSystem::MergeObjectLevel, AudioClips> objectLevelClipOverrides;
    // The animal kinds this obstacle destroys.
    std::vector<GameSystem::MergeObjectLevel> destroysMergeObjects;
    // What is left where it destroys an animal (shell pieces, a splash), with its own sounds;
    // none leaves only the hit effect.
    std::shared_ptr<engine::ObjectTemplate> killEffectPrefab;

    // Raised whenever an obstacle destroys an animal: the obstacle's kind, the animal's kind and
    // where it was (world space), so that the loss can be shown where the player looks.
    static inline engine::Event<GameSystem::ObstacleObjects, GameSystem::MergeObjectLevel, glm::vec3>
        onKilled;

    // Destroys the animal when its kind is listed in destroysMergeObjects.
    virtual void processObjectKill(MergeObject& mergeObject);
    // The kind's own list if it has one, else overrideAudioClips; null when that is empty too
    // (the hit effect then plays its own sounds).
    const AudioClips* getAudio(GameSystem::MergeObjectLevel objectLevel) const;

    // The loudness of a hit: the animal's speed against the launch speed of the last kick. With no
    // kick to compare with (kickForce 0) or no body, a hit is at full volume.
    static float hitVolume(float speed, float kickForce);

protected:
    void onCollisionEnter(const engine::Collision& collision) override;
    void onTriggerEnter(engine::Collider& other) override;

private:
    void processHit(MergeObject& mergeObject, glm::vec3 contactPoint, float speed);
    const GameSystem::GameProcessor* gameProcessor();

    float hitEffectLifetime = 1.f;
    // Long enough for a splash's rings to spread and the shell's pieces to settle.
    static constexpr float KILL_EFFECT_LIFETIME = 1.6f;
    // The scene's game processor, found at the first hit: a scene holds one, and a search of the
    // whole scene on every hit of a busy playfield costs more than the physics step itself.
    engine::Ref<GameSystem::GameProcessor> gameProcessor_;
};

} // namespace GameItems

#pragma once

#include "Scripts/GameSystem/MergeObjectLevel.h"

#include "engine/audio/AudioClip.h"
#include "engine/core/Component.h"
#include "engine/core/ObjectTemplate.h"

#include <glm/vec3.hpp>

#include <memory>
#include <vector>

namespace engine {
class Collision;
}

namespace GameItems {

// An animal of the playfield. Two deployed animals of one kind that touch become one animal of
// the next kind where they met; the object also carries a rigid body and a collider.
class MergeObject : public engine::Component {
public:
    static constexpr const char* TAG = "MergeObject";

    // The fields below come with the animal's template.
    GameSystem::MergeObjectLevel objectLevelLevel = GameSystem::MergeObjectLevel::egg;
    // Taken into a merge: it merges no more and goes at the end of the frame.
    bool isMerging = false;
    // Waiting at the launcher; survives the clearing of the layout.
    bool isAtSpawner = false;
    // In play: only deployed animals merge.
    bool isDeployed = false;
    // Made as a child of the new animal when this one is merged away.
    std::shared_ptr<engine::ObjectTemplate> mergeEffectPrefab;
    // Attached when the animal's kind is a goal kind of the current level.
    std::shared_ptr<engine::ObjectTemplate> shineEffectPrefab;
    // One of these plays when a merge creates this animal.
    std::vector<engine::AudioClipPtr> nativeSounds;

    // Destroys the animal at the end of the frame (obstacles call it).
    void kill();
    // The level's goals are complete: this animal starts no merge any more.
    void blockMerge();
    bool mergeBlocked() const { return isMergeBlocked; }

    // The kind two animals of `level` merge into when `top` is the level's highest goal kind:
    // one up below `top`, egg for `top` itself and for anything above it.
    static GameSystem::MergeObjectLevel nextKind(GameSystem::MergeObjectLevel level,
                                                 GameSystem::MergeObjectLevel top);

    // Where the latest merge made its animal (world space), set before the object-merged event
    // is raised, so that its handlers can show where it happened (a goal's icon flies from there).
    static glm::vec3 lastMergePoint() { return lastMergePoint_; }

protected:
    void awake() override;
    void onCollisionEnter(const engine::Collision& collision) override;

private:
    void instantiateNextLevelObject(glm::vec3 coordinates);
    GameSystem::MergeObjectLevel getNextMergeObjectLevel(GameSystem::MergeObjectLevel level) const;

    // The weight of a big animal arriving: from goat up, a camera shake that grows with the kind.
    static void feelArrival(engine::SceneObject& created, GameSystem::MergeObjectLevel next);

    bool isMergeBlocked = false;
    static inline glm::vec3 lastMergePoint_{0.f};
};

} // namespace GameItems

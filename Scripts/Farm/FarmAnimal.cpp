/*
 * Answers a tap with a hop and a call; either goes ahead without the other when something it needs
 * is missing.
 */
#include "Scripts/Farm/FarmAnimal.h"

#include "Scripts/Farm/FarmManager.h"
#include "Scripts/Farm/IdleMotion.h"

#include "engine/core/SceneObject.h"

namespace Farm {

void FarmAnimal::react() {
    if (!sceneObject().activeInHierarchy()) {
        return;
    }
    // A tap in mid-hop starts no second hop, yet still reaches the call below.
    if (auto* motion = getComponent<IdleMotion>(); motion && !motion->isHopping()) {
        motion->hop();
    }
    FarmManager* manager = FarmManager::getInstance();
    if (call && manager && manager->sfxSource) {
        manager->sfxSource->playOneShot(call);
    }
}

} // namespace Farm

/*
 * Notes where the animal is and raises the foul event first, because the base handling that
 * follows may kill the animal.
 */
#include "Scripts/GameItems/FoulObstacle.h"

#include "Scripts/GameItems/MergeObject.h"
#include "Scripts/GameSystem/Events/LevelEventBus.h"

#include "engine/core/Transform.h"

namespace GameItems {

void FoulObstacle::processObjectKill(MergeObject& mergeObject) {
    lastFoulPoint_ = mergeObject.transform().position();
    GameSystem::Events::LevelEventBus::getInstance().triggerFoul();
    Obstacle::processObjectKill(mergeObject);
}

} // namespace GameItems

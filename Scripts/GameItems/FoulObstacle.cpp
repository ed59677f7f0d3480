/*
 * Raises the foul event before the base class handles the object, so listeners hear of the foul
 * first.
 */
#include "Scripts/GameItems/FoulObstacle.h"

#include "Scripts/GameSystem/Events/LevelEventBus.h"

namespace GameItems {

void FoulObstacle::processObjectKill(MergeObject& mergeObject) {
    GameSystem::Events::LevelEventBus::getInstance().triggerFoul();
    Obstacle::processObjectKill(mergeObject);
}

} // namespace GameItems

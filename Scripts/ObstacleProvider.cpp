/*
 * Resolves an obstacle kind to its template; a kind with no entry and one whose entry holds an
 * empty pointer fail alike.
 */
#include "Scripts/ObstacleProvider.h"

#include <stdexcept>

std::shared_ptr<engine::ObjectTemplate>
ObstacleProvider::getObstaclePrefab(GameSystem::ObstacleObjects obstacleObjectsId) const {
    const auto* found = objectsPrefabs.tryGet(obstacleObjectsId);
    if (!found || !*found) {
        throw std::runtime_error("Could not retrieve obstacle prefab for " +
                                 GameSystem::obstacleObjectsName(obstacleObjectsId));
    }
    return *found;
}

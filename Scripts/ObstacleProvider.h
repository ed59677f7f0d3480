#pragma once

#include "Scripts/GameSystem/ObstacleObjects.h"
#include "Scripts/GameSystem/SingletonSceneInstance.h"
#include "Scripts/Utils/SerializableDictionary.h"

#include "engine/core/ObjectTemplate.h"

#include <memory>

// Turns an obstacle kind into the object template its scene objects are made from.
class ObstacleProvider : public GameSystem::SingletonSceneInstance<ObstacleProvider> {
public:
    // Comes with the scene's setup.
    Utils::SerializableDictionary<GameSystem::ObstacleObjects, std::shared_ptr<engine::ObjectTemplate>>
        objectsPrefabs;

    // std::runtime_error "Could not retrieve obstacle prefab for <kind>" when the kind has no
    // template.
    std::shared_ptr<engine::ObjectTemplate>
    getObstaclePrefab(GameSystem::ObstacleObjects obstacleObjectsId) const;
};

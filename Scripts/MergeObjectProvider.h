#pragma once

#include "Scripts/GameSystem/MergeObjectLevel.h"
#include "Scripts/GameSystem/SingletonSceneInstance.h"
#include "Scripts/Utils/SerializableDictionary.h"

#include "engine/core/ObjectTemplate.h"

#include <memory>

// Turns an animal kind into the object template its scene objects are made from. Every animal
// of a level is made through it: layout, launcher, merges and the widgets that show one.
class MergeObjectProvider : public GameSystem::SingletonSceneInstance<MergeObjectProvider> {
public:
    // Comes with the scene's setup.
    Utils::SerializableDictionary<GameSystem::MergeObjectLevel, std::shared_ptr<engine::ObjectTemplate>>
        objectsPrefabs;

    // The scene's provider; std::runtime_error when the scene has none (the search logs why).
    static MergeObjectProvider& requireInstance();

    // std::runtime_error "Could not retrieve object prefab for level <kind>" when the kind has no
    // template.
    std::shared_ptr<engine::ObjectTemplate> getObjectPrefabOfLevel(GameSystem::MergeObjectLevel level) const;
};

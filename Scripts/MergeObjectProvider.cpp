/*
 * Looks up a level's template in the scene's provider and turns a missing provider or template
 * into an exception, so callers never have to test the result for null.
 */
#include "Scripts/MergeObjectProvider.h"

#include "Scripts/GameItems/MergeObjectLevelEnumerator.h"

#include <stdexcept>

MergeObjectProvider& MergeObjectProvider::requireInstance() {
    MergeObjectProvider* provider = getInstance();
    if (!provider) {
        throw std::runtime_error("The level scene has no merge object provider");
    }
    return *provider;
}

std::shared_ptr<engine::ObjectTemplate>
MergeObjectProvider::getObjectPrefabOfLevel(GameSystem::MergeObjectLevel level) const {
    const auto* found = objectsPrefabs.tryGet(level);
    // An entry can exist and still hold an empty pointer; it counts as missing too.
    if (!found || !*found) {
        throw std::runtime_error("Could not retrieve object prefab for level " +
                                 GameItems::MergeObjectLevelEnumerator::getName(level));
    }
    return *found;
}

#include "Scripts/MergeObjectProvider.h"

#include "Scripts/GameItems/MergeObjectLevelEnumerator.h"

#include <stdexcept>

std::shared_ptr<engine::ObjectTemplate>
MergeObjectProvider::getObjectPrefabOfLevel(GameSystem::MergeObjectLevel level) const {
    const auto* found = objectsPrefabs.tryGet(level);
    if (!found || !*found) {
        throw std::runtime_error("Could not retrieve object prefab for level " +
                                 GameItems::MergeObjectLevelEnumerator::getName(level));
    }
    return *found;
}

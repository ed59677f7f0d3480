#pragma once

#include "Scripts/GameSystem/MergeObjectLevel.h"

#include <string>

namespace GameItems {

class MergeObjectLevelEnumerator {
public:
    // The kind one above `current`: no wrap-around and no upper bound (cow gives 8). Merging does
    // not use it; the next kind of a merge depends on the level's goals.
    static GameSystem::MergeObjectLevel getNext(GameSystem::MergeObjectLevel current) {
        return static_cast<GameSystem::MergeObjectLevel>(static_cast<int>(current) + 1);
    }

    // The kind's own name ("goat"); a value outside the enumeration is written as its number.
    static std::string getName(GameSystem::MergeObjectLevel level);
};

} // namespace GameItems

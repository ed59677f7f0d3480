#pragma once

namespace GameSystem {

// The kind of an animal; stored as its int value in level files.
enum class MergeObjectLevel : int {
    egg = 0,
    hatchling = 1,
    chicken = 2,
    goose = 3,
    goat = 4,
    pig = 5,
    sheep = 6,
    cow = 7,
};

} // namespace GameSystem

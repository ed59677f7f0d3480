/*
 * Turns an animal kind into its lower-case name, with the number as text for other values.
 */
#include "Scripts/GameItems/MergeObjectLevelEnumerator.h"

namespace GameItems {

using GameSystem::MergeObjectLevel;

std::string MergeObjectLevelEnumerator::getName(MergeObjectLevel level) {
    switch (level) {
    case MergeObjectLevel::egg:
        return "egg";
    case MergeObjectLevel::hatchling:
        return "hatchling";
    case MergeObjectLevel::chicken:
        return "chicken";
    case MergeObjectLevel::goose:
        return "goose";
    case MergeObjectLevel::goat:
        return "goat";
    case MergeObjectLevel::pig:
        return "pig";
    case MergeObjectLevel::sheep:
        return "sheep";
    case MergeObjectLevel::cow:
        return "cow";
    }
    // Reached by a value that matches no case, such as the 8 that getNext makes from cow.
    return std::to_string(static_cast<int>(level));
}

} // namespace GameItems

#pragma once

#include "Scripts/GameSystem/MergeObjectLevel.h"

#include "engine/platform/Json.h"

#include <glm/vec3.hpp>

#include <string_view>

namespace GameSystem::Level {

// One animal of a level's layout.
struct LayoutMergeObject {
    glm::vec3 position{0.f};
    // Euler angles in degrees: Z, then X, then Y about the world axes.
    glm::vec3 rotation{0.f};
    // Relative to the level manager's scene object.
    glm::vec3 scale{1.f};
    MergeObjectLevel mergeObjectId = MergeObjectLevel::egg;
    // Takes part in merging from the start.
    bool isDeployed = false;

    engine::Json toJson() const;
    static LayoutMergeObject fromJson(const engine::Json& json, std::string_view context = "mergeObject");

    bool operator==(const LayoutMergeObject&) const = default;
};

} // namespace GameSystem::Level

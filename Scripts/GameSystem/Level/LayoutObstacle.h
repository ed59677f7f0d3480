#pragma once

#include "Scripts/GameSystem/Level/LayoutPortal.h"
#include "Scripts/GameSystem/ObstacleObjects.h"

#include "engine/platform/Json.h"

#include <glm/vec3.hpp>

#include <string_view>

namespace GameSystem::Level {

// One obstacle (or portal) of a level's layout.
struct LayoutObstacle {
    glm::vec3 position{0.f};
    // Euler angles in degrees: Z, then X, then Y about the world axes.
    glm::vec3 rotation{0.f};
    // Relative to the level manager's scene object.
    glm::vec3 scale{1.f};
    ObstacleObjects obstacleId = ObstacleObjects::anvil;
    // Read only for the two portal kinds.
    LayoutPortal layoutPortal;

    engine::Json toJson() const;
    static LayoutObstacle fromJson(const engine::Json& json, std::string_view context = "obstacle");

    bool operator==(const LayoutObstacle&) const = default;
};

} // namespace GameSystem::Level

#pragma once

#include "Scripts/GameSystem/MergeObjectLevel.h"
#include "Scripts/GameSystem/ObstacleObjects.h"

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include <vector>

// The playfield seen from above, as the level tools reason about it: every body moves in the
// playing plane, so an obstacle is its footprint there, (x, z) of the world. The footprints are
// those of the obstacle templates' colliders (content/templates/Obstacles.cpp; a test holds the
// two together).
namespace content::field {

struct Footprint {
    enum class Shape { circle, box, capsule };
    Shape shape = Shape::circle;
    glm::vec2 center{0.f};
    // The footprint's own X axis in the plane (a box's first half extent, a capsule's segment).
    glm::vec2 axis{1.f, 0.f};
    glm::vec2 halfExtents{0.f}; // box
    float radius = 0.f;         // circle, capsule
    float halfLength = 0.f;     // capsule: half the segment between its round ends
    bool trigger = false;       // animals pass into it (water, portals) rather than bounce off
    float bounciness = 0.f;

    // The point of the footprint nearest to p (p itself when inside).
    glm::vec2 closestPoint(glm::vec2 p) const;
    // How far p lies outside the footprint; 0 inside.
    float distanceTo(glm::vec2 p) const;
};

inline glm::vec2 planar(glm::vec3 v) {
    return {v.x, v.z};
}

// An obstacle of `kind` at `position`, turned by `yawDegrees` about the vertical axis and scaled
// as the layout scales it.
Footprint obstacleFootprint(GameSystem::ObstacleObjects kind, glm::vec3 position, float yawDegrees,
                            glm::vec3 scale);

bool isFoul(GameSystem::ObstacleObjects kind);
// The animal kinds an obstacle breaks or drowns.
const std::vector<GameSystem::MergeObjectLevel>& destroyedKinds(GameSystem::ObstacleObjects kind);

// The direction a launcher yaw kicks along, in the plane (0 is straight up the field, +Z).
glm::vec2 kickDirection(float yawDegrees);

} // namespace content::field

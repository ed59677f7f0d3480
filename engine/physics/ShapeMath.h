#pragma once

#include "engine/physics/Bounds.h"

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

// Exact geometry of the three collider shapes once they are placed in the world (scale already
// applied). Colliders answer closest-point and bounds queries from these, and the Bullet shapes
// are built from the same dimensions, so queries and simulation agree.
namespace engine::shapes {

struct Sphere {
    glm::vec3 center{0.0f};
    float radius = 0.5f;
};

struct Box {
    glm::vec3 center{0.0f};
    glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 halfExtents{0.5f};
};

// A segment of half length `halfSegment` along `axis` (unit, world) around `center`, swept by
// `radius`. A capsule whose height does not exceed its diameter is a sphere (halfSegment 0).
struct Capsule {
    glm::vec3 center{0.0f};
    glm::vec3 axis{0.0f, 1.0f, 0.0f};
    float halfSegment = 0.5f;
    float radius = 0.5f;
};

// Closest points: a point inside the shape is its own closest point.
glm::vec3 closestPoint(const Sphere& s, glm::vec3 point);
glm::vec3 closestPoint(const Box& b, glm::vec3 point);
glm::vec3 closestPoint(const Capsule& c, glm::vec3 point);

Bounds bounds(const Sphere& s);
Bounds bounds(const Box& b);
Bounds bounds(const Capsule& c);

// Placing a collider's local description under a transform's pose and lossy scale the way the
// editor's physics does: a sphere takes the largest scale, a box scales per axis, a capsule scales
// its height along its axis and its radius by the larger of the two other scales.
Sphere placeSphere(glm::vec3 worldCenter, float radius, glm::vec3 lossyScale);
Box placeBox(glm::vec3 worldCenter, glm::quat rotation, glm::vec3 size, glm::vec3 lossyScale);
// `direction`: 0 = X, 1 = Y, 2 = Z.
Capsule placeCapsule(glm::vec3 worldCenter, glm::quat rotation, float radius, float height, int direction,
                     glm::vec3 lossyScale);

} // namespace engine::shapes

/*
 * Turns obstacles into flat shapes in the playing plane and answers what those shapes do to
 * animals. obstacleFootprint starts from a kind's unscaled template shape and applies the layout's
 * place, turn and scale; closestPoint and distanceTo then serve contact and overlap tests on the
 * result. The foul and destruction rules depend on the kind alone.
 */
#include "app/barnfling-levels/FieldShapes.h"

#include "content/kit/Playfield.h"

#include <glm/geometric.hpp>
#include <glm/trigonometric.hpp>

#include <algorithm>
#include <cmath>

namespace content::field {

namespace {

using GameSystem::MergeObjectLevel;
using GameSystem::ObstacleObjects;

// A kind's collider before the layout's scale is applied; the meaning of `size` depends on
// `shape`.
struct TemplateShape {
    Footprint::Shape shape;
    glm::vec2 size; // box: full size along X and Z; circle: (radius, -); capsule: (radius, height)
    bool trigger;
    float bounciness;
};

TemplateShape templateShape(ObstacleObjects kind) {
    using S = Footprint::Shape;
    switch (kind) {
    case ObstacleObjects::anvil:
        return {S::box, {1.2f, 0.7f}, false, 0.2f};
    case ObstacleObjects::barrel:
        return {S::circle, {0.5f, 0.f}, false, 0.6f};
    case ObstacleObjects::haystack:
        return {S::box, {1.6f, 1.1f}, false, 0.f};
    case ObstacleObjects::tire:
        return {S::circle, {0.6f, 0.f}, false, 0.95f};
    case ObstacleObjects::log:
        return {S::capsule, {0.35f, 3.f}, false, 0.3f};
    case ObstacleObjects::wateringPot:
        return {S::circle, {0.4f, 0.f}, false, 0.3f};
    case ObstacleObjects::fence:
        // Fences, like water below, are one unit long along X, so the X scale is directly their
        // length.
        return {S::box, {1.f, playfield::FENCE_THICKNESS}, false, playfield::tuning::FENCE_BOUNCINESS};
    case ObstacleObjects::water:
        return {S::box, {1.f, 1.f}, true, 0.f};
    case ObstacleObjects::portalBlue:
    case ObstacleObjects::portalOrange:
        return {S::box, {1.8f, 0.5f}, true, 0.f};
    }
    // A kind outside the switch becomes a trigger of zero size, which bounces nothing.
    return {S::circle, {0.f, 0.f}, true, 0.f};
}

} // namespace

// Sine comes first because yaw is measured from +Z: 0 gives (0, 1) and 90 gives (1, 0).
glm::vec2 kickDirection(float yawDegrees) {
    const float a = glm::radians(yawDegrees);
    return {std::sin(a), std::cos(a)};
}

Footprint obstacleFootprint(ObstacleObjects kind, glm::vec3 position, float yawDegrees, glm::vec3 scale) {
    const TemplateShape t = templateShape(kind);
    Footprint f;
    f.shape = t.shape;
    f.center = planar(position);
    // A turn about the vertical axis takes the local X axis to (cos, -sin) in (x, z).
    const float a = glm::radians(yawDegrees);
    f.axis = {std::cos(a), -std::sin(a)};
    f.trigger = t.trigger;
    f.bounciness = t.bounciness;
    const float sx = std::abs(scale.x);
    const float sz = std::abs(scale.z);
    switch (t.shape) {
    case Footprint::Shape::box:
        // The scale's sign is dropped, so a mirrored obstacle keeps positive extents. A haystack
        // 1.6 wide at X scale 2 gets a half extent of 1.6.
        f.halfExtents = {t.size.x * 0.5f * sx, t.size.y * 0.5f * sz};
        break;
    case Footprint::Shape::circle:
        // Upright: the round section scales with the larger of the two flat axes.
        f.radius = t.size.x * std::max(sx, sz);
        break;
    case Footprint::Shape::capsule: {
        // Lying along X: its length scales with X, its thickness with the larger of Y and Z.
        f.radius = t.size.x * std::max(std::abs(scale.y), sz);
        // The round ends are part of the full length: a log of length 3 and radius 0.35 has a half
        // segment of 1.15. When the radius takes up all the length, the clamp leaves a plain
        // circle.
        f.halfLength = std::max(t.size.y * 0.5f * sx - f.radius, 0.f);
        break;
    }
    }
    return f;
}

glm::vec2 Footprint::closestPoint(glm::vec2 p) const {
    // The axis turned by a quarter; both are unit vectors, so the dot products below are distances
    // in the footprint's own frame.
    const glm::vec2 side{-axis.y, axis.x};
    const glm::vec2 d = p - center;
    switch (shape) {
    case Shape::circle: {
        const float length = glm::length(d);
        // A point inside is returned unchanged, which also keeps a zero length out of the
        // division.
        return length <= radius ? p : center + d * (radius / length);
    }
    case Shape::box: {
        const float u = std::clamp(glm::dot(d, axis), -halfExtents.x, halfExtents.x);
        const float v = std::clamp(glm::dot(d, side), -halfExtents.y, halfExtents.y);
        return center + axis * u + side * v;
    }
    case Shape::capsule: {
        // The nearest point on the middle segment comes first; from there the capsule is handled
        // as a circle.
        const glm::vec2 onSegment = center + axis * std::clamp(glm::dot(d, axis), -halfLength, halfLength);
        const glm::vec2 out = p - onSegment;
        const float length = glm::length(out);
        return length <= radius ? p : onSegment + out * (radius / length);
    }
    }
    return center;
}

float Footprint::distanceTo(glm::vec2 p) const {
    // Exactly zero inside, because closestPoint hands back p itself there.
    return glm::length(p - closestPoint(p));
}

bool isFoul(ObstacleObjects kind) {
    return kind == ObstacleObjects::anvil || kind == ObstacleObjects::water;
}

// The lists are function statics, so the returned reference stays valid after the call.
const std::vector<MergeObjectLevel>& destroyedKinds(ObstacleObjects kind) {
    static const std::vector<MergeObjectLevel> none;
    static const std::vector<MergeObjectLevel> anvil{MergeObjectLevel::egg, MergeObjectLevel::hatchling};
    static const std::vector<MergeObjectLevel> water{MergeObjectLevel::egg, MergeObjectLevel::hatchling,
                                                     MergeObjectLevel::chicken};
    switch (kind) {
    case ObstacleObjects::anvil:
        return anvil;
    case ObstacleObjects::water:
        return water;
    default:
        return none;
    }
}

} // namespace content::field

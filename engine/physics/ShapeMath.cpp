/*
 * Places spheres, boxes and capsules in the world and answers closest-point and bounds queries on
 * them. The place functions fold scale and its sign into non-negative sizes once, so the queries
 * work on plain world dimensions and never see a scale. A capsule query reduces to a sphere query
 * around the nearest point of its segment, which is why both share one helper.
 */
#include "engine/physics/ShapeMath.h"

#include <algorithm>
#include <cmath>

namespace engine::shapes {

namespace {

glm::vec3 towardsSphere(glm::vec3 center, float radius, glm::vec3 point) {
    glm::vec3 d = point - center;
    float len2 = glm::dot(d, d);
    if (len2 <= radius * radius) {
        return point;
    }
    // Past the test above len2 is greater than zero, so the division holds even for a radius of 0.
    return center + d * (radius / std::sqrt(len2));
}

float maxAbs(float a, float b) {
    return std::max(std::abs(a), std::abs(b));
}

} // namespace

glm::vec3 closestPoint(const Sphere& s, glm::vec3 point) {
    return towardsSphere(s.center, s.radius, point);
}

glm::vec3 closestPoint(const Box& b, glm::vec3 point) {
    glm::vec3 local = glm::inverse(b.rotation) * (point - b.center);
    glm::vec3 clamped = glm::clamp(local, -b.halfExtents, b.halfExtents);
    if (clamped == local) {
        return point; // inside: spare the round trip through the rotation
    }
    return b.center + b.rotation * clamped;
}

glm::vec3 closestPoint(const Capsule& c, glm::vec3 point) {
    float t = std::clamp(glm::dot(point - c.center, c.axis), -c.halfSegment, c.halfSegment);
    return towardsSphere(c.center + c.axis * t, c.radius, point);
}

Bounds bounds(const Sphere& s) {
    return Bounds(s.center, glm::vec3(s.radius * 2.0f));
}

Bounds bounds(const Box& b) {
    // The absolute values give the extent of the turned box along each world axis: half extents
    // (1, 2, 3) turned 90 degrees about Z give e = (2, 1, 3).
    glm::mat3 r = glm::mat3_cast(b.rotation);
    // Column j of r is the world direction of local axis j.
    glm::vec3 e = glm::abs(r[0]) * b.halfExtents.x + glm::abs(r[1]) * b.halfExtents.y +
                  glm::abs(r[2]) * b.halfExtents.z;
    return Bounds(b.center, e * 2.0f);
}

Bounds bounds(const Capsule& c) {
    glm::vec3 e = glm::abs(c.axis) * c.halfSegment + glm::vec3(c.radius);
    return Bounds(c.center, e * 2.0f);
}

Sphere placeSphere(glm::vec3 worldCenter, float radius, glm::vec3 lossyScale) {
    float s = std::max(maxAbs(lossyScale.x, lossyScale.y), std::abs(lossyScale.z));
    return Sphere{worldCenter, std::abs(radius) * s};
}

Box placeBox(glm::vec3 worldCenter, glm::quat rotation, glm::vec3 size, glm::vec3 lossyScale) {
    return Box{worldCenter, rotation, glm::abs(size * lossyScale) * 0.5f};
}

Capsule placeCapsule(glm::vec3 worldCenter, glm::quat rotation, float radius, float height, int direction,
                     glm::vec3 lossyScale) {
    direction = std::clamp(direction, 0, 2);
    glm::vec3 localAxis(0.0f);
    localAxis[direction] = 1.0f;
    float axisScale = std::abs(lossyScale[direction]);
    float radialScale = maxAbs(lossyScale[(direction + 1) % 3], lossyScale[(direction + 2) % 3]);
    float r = std::abs(radius) * radialScale;
    float halfHeight = std::abs(height) * axisScale * 0.5f;
    // The height includes both caps, so r is taken off each half. Radius 0.5, height 2, direction
    // 1 and scale (1, 3, 2) give r = 1 and halfHeight = 3, hence a halfSegment of 2.
    return Capsule{worldCenter, glm::normalize(rotation * localAxis), std::max(halfHeight - r, 0.0f), r};
}

} // namespace engine::shapes

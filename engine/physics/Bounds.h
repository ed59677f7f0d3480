#pragma once

#include <glm/glm.hpp>

namespace engine {

// An axis-aligned box in world space, kept as centre and half size.
struct Bounds {
    glm::vec3 center{0.0f};
    glm::vec3 extents{0.0f};

    Bounds() = default;
    Bounds(glm::vec3 center, glm::vec3 size) : center(center), extents(size * 0.5f) {}

    static Bounds fromMinMax(glm::vec3 min, glm::vec3 max) { return Bounds((min + max) * 0.5f, max - min); }

    glm::vec3 size() const { return extents * 2.0f; }
    glm::vec3 min() const { return center - extents; }
    glm::vec3 max() const { return center + extents; }

    bool contains(glm::vec3 point) const {
        glm::vec3 d = glm::abs(point - center);
        return d.x <= extents.x && d.y <= extents.y && d.z <= extents.z;
    }
    // The point of the box nearest to `point`; the point itself when it lies inside.
    glm::vec3 closestPoint(glm::vec3 point) const { return glm::clamp(point, min(), max()); }
    bool intersects(const Bounds& other) const {
        glm::vec3 d = glm::abs(other.center - center);
        glm::vec3 e = extents + other.extents;
        return d.x <= e.x && d.y <= e.y && d.z <= e.z;
    }
    void encapsulate(glm::vec3 point) { *this = fromMinMax(glm::min(min(), point), glm::max(max(), point)); }
};

} // namespace engine

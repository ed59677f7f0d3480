#pragma once

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/physics/Bounds.h"
#include "engine/physics/ShapeMath.h"

namespace engine {

class Rigidbody;
class PhysicsWorld;
namespace detail {
struct BodyRecord;
}

// The placed form of a collider: which shape, with the world dimensions it has right now.
struct PlacedShape {
    enum class Kind { Sphere, Box, Capsule } kind = Kind::Sphere;
    shapes::Sphere sphere;
    shapes::Box box;
    shapes::Capsule capsule;
    int capsuleDirection = 1; // the capsule's local axis: 0 = X, 1 = Y, 2 = Z
};

// Base of the collider components. A collider on an object with a Rigidbody moves with that
// body; without one it is a static collider (game code may still move its transform; the
// collider follows before the next step). Solid colliders touch, triggers only report overlaps.
// It takes part in physics while it is active and enabled.
class Collider : public Component {
public:
    ~Collider() override;

    bool isTrigger() const { return isTrigger_; }
    void setIsTrigger(bool trigger);
    // Surface material. Two touching colliders use the average of their values.
    float friction() const { return friction_; }
    void setFriction(float friction);
    float bounciness() const { return bounciness_; }
    void setBounciness(float bounciness);

    // Offset of the shape from the object's origin, in the object's local space.
    glm::vec3 center() const { return center_; }
    void setCenter(glm::vec3 center);

    // The rigid body this collider moves with (one on the same object), if any.
    Rigidbody* attachedRigidbody() const;

    // World-space axis-aligned box around the collider as its transform places it now.
    Bounds bounds() const;
    // The point of the collider nearest to `point` (the point itself when it is inside).
    glm::vec3 closestPoint(glm::vec3 point) const;
    // Shape and dimensions as the transform places them now (scale applied).
    virtual PlacedShape placedShape() const = 0;

protected:
    Collider() = default;
    void onEnable() override;
    void onDisable() override;
    void onDestroy() override;
    // A dimension changed: rebuild the collision shape if the collider is in the world.
    void shapeChanged();

private:
    friend class PhysicsWorld;
    bool isTrigger_ = false;
    float friction_ = 0.6f;
    float bounciness_ = 0.0f;
    glm::vec3 center_{0.0f};
    bool registered_ = false;
    detail::BodyRecord* record_ = nullptr;
};

class SphereCollider : public Collider {
public:
    float radius() const { return radius_; }
    void setRadius(float radius);
    PlacedShape placedShape() const override;

private:
    float radius_ = 0.5f;
};

class BoxCollider : public Collider {
public:
    glm::vec3 size() const { return size_; }
    void setSize(glm::vec3 size);
    PlacedShape placedShape() const override;

private:
    glm::vec3 size_{1.0f};
};

// Height is the full length, caps included; a height below the diameter gives a sphere.
class CapsuleCollider : public Collider {
public:
    enum Direction { X = 0, Y = 1, Z = 2 };

    float radius() const { return radius_; }
    void setRadius(float radius);
    float height() const { return height_; }
    void setHeight(float height);
    int direction() const { return direction_; }
    void setDirection(int direction); // 0, 1 or 2; others throw std::invalid_argument
    PlacedShape placedShape() const override;

private:
    float radius_ = 0.5f;
    float height_ = 2.0f;
    int direction_ = Y;
};

} // namespace engine

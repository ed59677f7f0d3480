/*
 * Connects the collider components to PhysicsWorld: enabling one adds it, while disabling or
 * destroying it takes it out. While a collider is registered, a changed setting is passed on at
 * the cost it needs: material values are written to the existing body, new dimensions replace its
 * shape, and a trigger change rebuilds the bodies of the whole object. Geometry queries do not ask
 * Bullet: placedShape() works out world dimensions from the transform at the time of the call, and
 * bounds() and closestPoint() hand them to the shape math.
 */
#include "engine/physics/Collider.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>

#include "engine/core/SceneObject.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"

namespace engine {

// Does nothing after a normal onDisable() or onDestroy(), because remove() clears registered_.
// Otherwise the world would be left with a dangling pointer.
Collider::~Collider() {
    if (registered_) {
        PhysicsWorld::instance().remove(*this);
    }
}

void Collider::onEnable() {
    PhysicsWorld::instance().add(*this);
}
void Collider::onDisable() {
    PhysicsWorld::instance().remove(*this);
}
void Collider::onDestroy() {
    PhysicsWorld::instance().remove(*this);
}

// A collider outside the world needs nothing here: its record is built from the current values
// when it is next added.
void Collider::shapeChanged() {
    if (registered_) {
        PhysicsWorld::instance().reshape(*this);
    }
}

// The flag helps decide which collider carries the rigid body and which pairs may form, so the
// bodies are built anew.
void Collider::setIsTrigger(bool trigger) {
    if (trigger != isTrigger_) {
        isTrigger_ = trigger;
        if (registered_) {
            PhysicsWorld::instance().rebuild(*this);
        }
    }
}

void Collider::setFriction(float friction) {
    // Negative friction becomes 0; there is no upper limit.
    friction_ = std::max(friction, 0.0f);
    if (registered_) {
        PhysicsWorld::instance().updateMaterial(*this);
    }
}

void Collider::setBounciness(float bounciness) {
    bounciness_ = std::clamp(bounciness, 0.0f, 1.0f);
    if (registered_) {
        PhysicsWorld::instance().updateMaterial(*this);
    }
}

void Collider::setCenter(glm::vec3 center) {
    center_ = center;
    shapeChanged();
}

Rigidbody* Collider::attachedRigidbody() const {
    Rigidbody* rb = sceneObject().getComponent<Rigidbody>();
    // A disabled or inactive Rigidbody counts as none.
    return rb && rb->isActiveAndEnabled() ? rb : nullptr;
}

Bounds Collider::bounds() const {
    PlacedShape s = placedShape();
    switch (s.kind) {
    case PlacedShape::Kind::Sphere:
        return shapes::bounds(s.sphere);
    case PlacedShape::Kind::Box:
        return shapes::bounds(s.box);
    case PlacedShape::Kind::Capsule:
        return shapes::bounds(s.capsule);
    }
    return Bounds();
}

glm::vec3 Collider::closestPoint(glm::vec3 point) const {
    PlacedShape s = placedShape();
    switch (s.kind) {
    case PlacedShape::Kind::Sphere:
        return shapes::closestPoint(s.sphere, point);
    case PlacedShape::Kind::Box:
        return shapes::closestPoint(s.box, point);
    case PlacedShape::Kind::Capsule:
        return shapes::closestPoint(s.capsule, point);
    }
    return point;
}

void SphereCollider::setRadius(float radius) {
    radius_ = radius;
    shapeChanged();
}

PlacedShape SphereCollider::placedShape() const {
    PlacedShape s;
    s.kind = PlacedShape::Kind::Sphere;
    // The centre goes through the whole transform, so the offset turns and scales with the object.
    s.sphere = shapes::placeSphere(transform().transformPoint(center()), radius_, transform().lossyScale());
    return s;
}

void BoxCollider::setSize(glm::vec3 size) {
    size_ = size;
    shapeChanged();
}

PlacedShape BoxCollider::placedShape() const {
    PlacedShape s;
    s.kind = PlacedShape::Kind::Box;
    const Transform& t = transform();
    s.box = shapes::placeBox(t.transformPoint(center()), t.rotation(), size_, t.lossyScale());
    return s;
}

void CapsuleCollider::setRadius(float radius) {
    radius_ = radius;
    shapeChanged();
}

void CapsuleCollider::setHeight(float height) {
    height_ = height;
    shapeChanged();
}

void CapsuleCollider::setDirection(int direction) {
    // Checked before anything is stored, so a refused value leaves the old direction and shape in
    // place.
    if (direction < 0 || direction > 2) {
        throw std::invalid_argument("CapsuleCollider direction must be 0 (X), 1 (Y) or 2 (Z), not " +
                                    std::to_string(direction));
    }
    direction_ = direction;
    shapeChanged();
}

PlacedShape CapsuleCollider::placedShape() const {
    PlacedShape s;
    s.kind = PlacedShape::Kind::Capsule;
    s.capsuleDirection = direction_;
    const Transform& t = transform();
    s.capsule = shapes::placeCapsule(t.transformPoint(center()), t.rotation(), radius_, height_, direction_,
                                     t.lossyScale());
    return s;
}

} // namespace engine

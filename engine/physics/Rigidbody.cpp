/*
 * Drives one Bullet rigid body from a component's settings and turns game-side calls on velocity,
 * force and constraints into Bullet calls. The settings live in the component's own fields, so the
 * setters also work while body_ is null, and applySettings() pushes them into a body. With a body,
 * velocities are read from and written to Bullet; without one, velocity_ and angularVelocity_
 * stand in. A kinematic body ignores velocities, forces and torques. Enabling and disabling go
 * through PhysicsWorld, which also supplies the step length that damping depends on.
 */
#include "engine/physics/Rigidbody.h"

#include <algorithm>
#include <cmath>

#include <btBulletDynamicsCommon.h>

#include "engine/core/SceneObject.h"
#include "engine/physics/BulletConvert.h"
#include "engine/physics/PhysicsWorld.h"

namespace engine {

namespace {

// Bullet keeps (1 - d)^dt of the velocity per step; drag per second keeps 1 - drag * dt.
float bulletDamping(float drag, float dt) {
    // The negated comparisons also catch NaN, which counts as no drag.
    if (!(drag > 0.0f) || !(dt > 0.0f)) {
        return 0.0f;
    }
    float keep = 1.0f - drag * dt;
    // Once drag * dt reaches 1 nothing of the velocity is left; a negative base would make pow()
    // return NaN.
    if (keep <= 0.0f) {
        return 1.0f;
    }
    // Drag 5 at a step of 0.02 keeps 0.9, so this returns 1 - 0.9^50, about 0.995, and Bullet's (1
    // - d)^0.02 gives 0.9 back.
    return 1.0f - std::pow(keep, 1.0f / dt);
}

} // namespace

// An unregistered component skips the call, so its destruction does not reach for
// PhysicsWorld::instance().
Rigidbody::~Rigidbody() {
    if (registered_) {
        PhysicsWorld::instance().remove(*this);
    }
}

void Rigidbody::onEnable() {
    PhysicsWorld::instance().add(*this);
}
void Rigidbody::onDisable() {
    PhysicsWorld::instance().remove(*this);
}
void Rigidbody::onDestroy() {
    PhysicsWorld::instance().remove(*this);
}

// One per free axis, zero per frozen one: with only Y frozen, (3, 4, 0) times the factor is (3, 0,
// 0).
glm::vec3 Rigidbody::linearFactor() const {
    return glm::vec3(hasConstraint(constraints_, RigidbodyConstraints::FreezePositionX) ? 0.0f : 1.0f,
                     hasConstraint(constraints_, RigidbodyConstraints::FreezePositionY) ? 0.0f : 1.0f,
                     hasConstraint(constraints_, RigidbodyConstraints::FreezePositionZ) ? 0.0f : 1.0f);
}

glm::vec3 Rigidbody::angularFactor() const {
    return glm::vec3(hasConstraint(constraints_, RigidbodyConstraints::FreezeRotationX) ? 0.0f : 1.0f,
                     hasConstraint(constraints_, RigidbodyConstraints::FreezeRotationY) ? 0.0f : 1.0f,
                     hasConstraint(constraints_, RigidbodyConstraints::FreezeRotationZ) ? 0.0f : 1.0f);
}

void Rigidbody::applySettings(float stepSeconds) {
    if (!body_) {
        return;
    }
    int flags = body_->getCollisionFlags();
    if (isKinematic_) {
        body_->setCollisionFlags(flags | btCollisionObject::CF_KINEMATIC_OBJECT);
        // Bullet treats mass 0 as immovable, so contacts cannot push the body.
        body_->setMassProps(0.0f, btVector3(0, 0, 0));
        // A kinematic body must not fall asleep, or Bullet would stop following its motion.
        body_->forceActivationState(DISABLE_DEACTIVATION);
    } else {
        body_->setCollisionFlags(flags & ~btCollisionObject::CF_KINEMATIC_OBJECT);
        btVector3 inertia(0, 0, 0);
        const btCollisionShape* shape = body_->getCollisionShape();
        if (shape->getShapeType() == EMPTY_SHAPE_PROXYTYPE) {
            // A solid ball has 2/5 * m * r^2, which is 0.1 * m at radius 0.5. An empty shape
            // cannot compute an inertia itself.
            inertia.setValue(0.1f * mass_, 0.1f * mass_, 0.1f * mass_); // a small ball's
        } else {
            shape->calculateLocalInertia(mass_, inertia);
        }
        body_->setMassProps(mass_, inertia);
        // Forced, because setActivationState() does not leave DISABLE_DEACTIVATION, which the
        // kinematic branch sets.
        body_->forceActivationState(ACTIVE_TAG);
        body_->activate(true);
    }
    // setMassProps() changes only the local inertia; this derives the world-space one from it and
    // the current orientation.
    body_->updateInertiaTensor();
    body_->setLinearFactor(bullet::toBt(linearFactor()));
    body_->setAngularFactor(bullet::toBt(angularFactor()));
    applyDamping(stepSeconds);
    applyContinuousDetection();
}

void Rigidbody::applyGravity() {
    if (!body_) {
        return;
    }
    bool on = useGravity_ && !isKinematic_;
    int flags = body_->getFlags();
    // Without the flag Bullet overwrites the body's gravity with the world's when the body is
    // added or the world's gravity changes, so clearing the vector alone would not last.
    body_->setFlags(on ? flags & ~BT_DISABLE_WORLD_GRAVITY : flags | BT_DISABLE_WORLD_GRAVITY);
    body_->setGravity(on ? bullet::toBt(Physics::gravity()) : btVector3(0, 0, 0));
}

void Rigidbody::applyDamping(float stepSeconds) {
    if (body_) {
        body_->setDamping(bulletDamping(drag_, stepSeconds), bulletDamping(angularDrag_, stepSeconds));
    }
}

void Rigidbody::applyContinuousDetection() {
    if (!body_) {
        return;
    }
    if (detection_ == CollisionDetectionMode::Continuous && !isKinematic_) {
        btVector3 lo, hi;
        btTransform identity;
        identity.setIdentity();
        body_->getCollisionShape()->getAabb(identity, lo, hi);
        btVector3 half = (hi - lo) * 0.5f;
        // Half extents of 0.5, 0.1 and 1 give 0.1, hence a threshold and a sphere radius of 0.05;
        // the sphere stays inside the shape.
        float smallest = std::min({half.x(), half.y(), half.z()});
        // Sweep once a step moves the body by more than half its thinnest size.
        body_->setCcdMotionThreshold(smallest * 0.5f);
        body_->setCcdSweptSphereRadius(smallest * 0.5f);
    } else {
        // A threshold of 0 switches Bullet's sweep off.
        body_->setCcdMotionThreshold(0.0f);
        body_->setCcdSweptSphereRadius(0.0f);
    }
}

void Rigidbody::setMass(float mass) {
    // NaN and infinity become 1, zero and negative values 1e-7. The mass thus stays above 0, which
    // Bullet would read as static and addForce() would divide by.
    mass_ = std::max(std::isfinite(mass) ? mass : 1.0f, 1e-7f);
    if (body_ && !isKinematic_) {
        applySettings(PhysicsWorld::instance().stepSeconds());
    }
}

void Rigidbody::setIsKinematic(bool kinematic) {
    // Repeating the current value must not reach the code below, which would stop a moving body.
    if (kinematic == isKinematic_) {
        return;
    }
    isKinematic_ = kinematic;
    if (!body_) {
        return;
    }
    // A kinematic body has no velocity of its own: a body that leaves game control starts at rest.
    body_->setLinearVelocity(btVector3(0, 0, 0));
    body_->setAngularVelocity(btVector3(0, 0, 0));
    PhysicsWorld::instance().reinsert(*this);
}

void Rigidbody::setUseGravity(bool use) {
    useGravity_ = use;
    applyGravity();
}

glm::vec3 Rigidbody::velocity() const {
    return body_ ? bullet::toGlm(body_->getLinearVelocity()) : velocity_;
}

void Rigidbody::setVelocity(glm::vec3 velocity) {
    // Bullet applies the factors to forces and impulses but not to a velocity set directly, so
    // frozen axes are masked here.
    glm::vec3 masked = velocity * linearFactor();
    if (!body_) {
        velocity_ = masked;
        return;
    }
    if (isKinematic_) {
        return; // game code moves a kinematic body
    }
    body_->setLinearVelocity(bullet::toBt(masked));
    // Setting a velocity does not wake a sleeping body, and a sleeping one is not moved.
    body_->activate(true);
}

glm::vec3 Rigidbody::angularVelocity() const {
    return body_ ? bullet::toGlm(body_->getAngularVelocity()) : angularVelocity_;
}

void Rigidbody::setAngularVelocity(glm::vec3 velocity) {
    glm::vec3 masked = velocity * angularFactor();
    if (!body_) {
        angularVelocity_ = masked;
        return;
    }
    if (isKinematic_) {
        return;
    }
    body_->setAngularVelocity(bullet::toBt(masked));
    body_->activate(true);
}

void Rigidbody::setDrag(float drag) {
    drag_ = std::max(drag, 0.0f);
    // Damping is converted for one step length, so it is recomputed from the last step's.
    applyDamping(PhysicsWorld::instance().stepSeconds());
}

void Rigidbody::setAngularDrag(float drag) {
    angularDrag_ = std::max(drag, 0.0f);
    applyDamping(PhysicsWorld::instance().stepSeconds());
}

void Rigidbody::setConstraints(RigidbodyConstraints constraints) {
    constraints_ = constraints;
    velocity_ *= linearFactor();
    angularVelocity_ *= angularFactor();
    if (body_) {
        body_->setLinearFactor(bullet::toBt(linearFactor()));
        body_->setAngularFactor(bullet::toBt(angularFactor()));
        // The factors only filter later forces; speed already present along a newly frozen axis
        // would carry on.
        body_->setLinearVelocity(body_->getLinearVelocity() * bullet::toBt(linearFactor()));
        body_->setAngularVelocity(body_->getAngularVelocity() * bullet::toBt(angularFactor()));
    }
}

void Rigidbody::setCollisionDetectionMode(CollisionDetectionMode mode) {
    detection_ = mode;
    applyContinuousDetection();
}

void Rigidbody::addForce(glm::vec3 force, ForceMode mode) {
    glm::vec3 factor = linearFactor();
    if (!body_) {
        if (mode == ForceMode::VelocityChange) {
            velocity_ += force * factor;
        } else if (mode == ForceMode::Impulse) {
            // An impulse of 10 on mass 2 adds 5. Force and Acceleration act over a step, so
            // without a body they are dropped.
            velocity_ += force * factor / mass_;
        }
        return;
    }
    if (isKinematic_) {
        return;
    }
    switch (mode) {
    case ForceMode::Force:
        body_->applyCentralForce(bullet::toBt(force));
        break;
    case ForceMode::Acceleration:
        // Bullet divides by the mass again, so the acceleration comes out the same for any mass.
        body_->applyCentralForce(bullet::toBt(force * mass_));
        break;
    case ForceMode::Impulse:
        body_->applyCentralImpulse(bullet::toBt(force));
        break;
    case ForceMode::VelocityChange:
        // The one mode here that bypasses Bullet's own linear factor, hence the mask.
        body_->setLinearVelocity(body_->getLinearVelocity() + bullet::toBt(force * factor));
        break;
    }
    body_->activate(true);
}

void Rigidbody::addTorque(glm::vec3 torque, ForceMode mode) {
    glm::vec3 factor = angularFactor();
    if (!body_) {
        if (mode == ForceMode::VelocityChange) {
            angularVelocity_ += torque * factor;
        }
        return;
    }
    if (isKinematic_) {
        return;
    }
    switch (mode) {
    case ForceMode::Force:
        body_->applyTorque(bullet::toBt(torque));
        break;
    // An acceleration of 10 at a step of 0.02 adds 0.2 at once, whatever the inertia.
    case ForceMode::Acceleration:
        // Bullet integrates torques as an angular velocity change over the step; do the same.
        body_->setAngularVelocity(body_->getAngularVelocity() +
                                  bullet::toBt(torque * factor * PhysicsWorld::instance().stepSeconds()));
        break;
    case ForceMode::Impulse:
        body_->applyTorqueImpulse(bullet::toBt(torque));
        break;
    case ForceMode::VelocityChange:
        body_->setAngularVelocity(body_->getAngularVelocity() + bullet::toBt(torque * factor));
        break;
    }
    body_->activate(true);
}

glm::vec3 Rigidbody::position() const {
    if (!body_) {
        return transform().position();
    }
    const btTransform& pose = body_->getWorldTransform();
    // The body's origin sits at position + rotation * bodyOffset_, undone here. With offset (0, 1,
    // 0), a quarter turn about Z and origin (4, 0, 0), the position is (5, 0, 0).
    return bullet::toGlm(pose.getOrigin()) - bullet::toGlm(pose.getRotation()) * bodyOffset_;
}

glm::quat Rigidbody::rotation() const {
    return body_ ? bullet::toGlm(body_->getWorldTransform().getRotation()) : transform().rotation();
}

bool Rigidbody::isSleeping() const {
    return body_ && body_->getActivationState() == ISLAND_SLEEPING;
}

void Rigidbody::wakeUp() {
    if (body_ && !isKinematic_) {
        body_->activate(true);
    }
}

void Rigidbody::sleep() {
    if (body_ && !isKinematic_) {
        // Cleared first, so that the body does not resume its old motion when it wakes.
        body_->setLinearVelocity(btVector3(0, 0, 0));
        body_->setAngularVelocity(btVector3(0, 0, 0));
        body_->setActivationState(ISLAND_SLEEPING);
    }
}

} // namespace engine

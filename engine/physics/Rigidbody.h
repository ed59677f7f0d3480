#pragma once

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/Component.h"

class btRigidBody;

namespace engine {

class PhysicsWorld;

enum class ForceMode {
    Force,          // continuous, in newtons: applied over the next step, scaled by 1 / mass
    Acceleration,   // continuous, ignores mass
    Impulse,        // at once, scaled by 1 / mass
    VelocityChange, // at once, ignores mass
};

// Bit flags; combine with |.
enum class RigidbodyConstraints : int {
    None = 0,
    FreezePositionX = 1 << 1,
    FreezePositionY = 1 << 2,
    FreezePositionZ = 1 << 3,
    FreezeRotationX = 1 << 4,
    FreezeRotationY = 1 << 5,
    FreezeRotationZ = 1 << 6,
    FreezePosition = FreezePositionX | FreezePositionY | FreezePositionZ,
    FreezeRotation = FreezeRotationX | FreezeRotationY | FreezeRotationZ,
    FreezeAll = FreezePosition | FreezeRotation,
};
constexpr RigidbodyConstraints operator|(RigidbodyConstraints a, RigidbodyConstraints b) {
    return static_cast<RigidbodyConstraints>(static_cast<int>(a) | static_cast<int>(b));
}
constexpr bool hasConstraint(RigidbodyConstraints set, RigidbodyConstraints flag) {
    return (static_cast<int>(set) & static_cast<int>(flag)) == static_cast<int>(flag);
}

enum class CollisionDetectionMode {
    Discrete,   // overlap tests at the end of each step
    Continuous, // fast bodies are swept so they do not pass through thin colliders
};

// Makes its object a body moved by physics (or, when kinematic, by game code). Its shape is the
// first solid collider of the same object (the first trigger when it has only triggers); further
// colliders of the object follow the body. Velocities are world space, angular ones in radians
// per second. It takes part in physics while it is active and enabled; values set while it is
// not are kept and apply when it is.
class Rigidbody : public Component {
public:
    ~Rigidbody() override;

    float mass() const { return mass_; }
    void setMass(float mass); // values below 1e-7 are raised to it
    bool isKinematic() const { return isKinematic_; }
    void setIsKinematic(bool kinematic);
    bool useGravity() const { return useGravity_; }
    void setUseGravity(bool use);

    glm::vec3 velocity() const;
    void setVelocity(glm::vec3 velocity);
    glm::vec3 angularVelocity() const;
    void setAngularVelocity(glm::vec3 velocity);

    // Linear and angular drag per second: each step keeps (1 - drag * dt) of the velocity
    // (nothing once drag * dt reaches 1).
    float drag() const { return drag_; }
    void setDrag(float drag);
    float angularDrag() const { return angularDrag_; }
    void setAngularDrag(float drag);

    RigidbodyConstraints constraints() const { return constraints_; }
    void setConstraints(RigidbodyConstraints constraints);

    CollisionDetectionMode collisionDetectionMode() const { return detection_; }
    void setCollisionDetectionMode(CollisionDetectionMode mode);

    // Ignored by kinematic bodies. Frozen axes take no part.
    void addForce(glm::vec3 force, ForceMode mode = ForceMode::Force);
    void addTorque(glm::vec3 torque, ForceMode mode = ForceMode::Force);

    // The body's pose as physics has it (the transform's while the body is not in the world).
    glm::vec3 position() const;
    glm::quat rotation() const;

    bool isSleeping() const;
    void wakeUp();
    void sleep();

protected:
    void onEnable() override;
    void onDisable() override;
    void onDestroy() override;

private:
    friend class PhysicsWorld;
    // Push the settings to the Bullet body (when it has one).
    void applySettings(float stepSeconds);
    void applyGravity();
    void applyDamping(float stepSeconds);
    void applyContinuousDetection();
    glm::vec3 linearFactor() const;
    glm::vec3 angularFactor() const;

    float mass_ = 1.0f;
    bool isKinematic_ = false;
    bool useGravity_ = true;
    float drag_ = 0.0f;
    float angularDrag_ = 0.05f;
    RigidbodyConstraints constraints_ = RigidbodyConstraints::None;
    CollisionDetectionMode detection_ = CollisionDetectionMode::Discrete;
    glm::vec3 velocity_{0.0f}; // kept while the body is out of the world
    glm::vec3 angularVelocity_{0.0f};
    glm::vec3 preStepVelocity_{0.0f}; // for the relative velocity of contacts
    glm::vec3 bodyOffset_{0.0f}; // the body's origin (its collider's centre) from the transform's, scaled
    bool registered_ = false;
    btRigidBody* body_ = nullptr;
};

} // namespace engine

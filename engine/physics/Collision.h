#pragma once

#include <array>
#include <cstddef>
#include <stdexcept>

#include <glm/glm.hpp>

namespace engine {

class Collider;
class Rigidbody;
class SceneObject;
class Transform;

// One point where two colliders touch, as seen from the receiving side.
struct ContactPoint {
    glm::vec3 point{0.0f};   // midway between the two surfaces
    glm::vec3 normal{0.0f};  // unit, pointing from the other collider towards this one
    float separation = 0.0f; // negative while the shapes overlap
    Collider* thisCollider = nullptr;
    Collider* otherCollider = nullptr;
};

// What onCollisionEnter receives: the other side of a contact that began in the last physics
// step. The pointers are valid for the duration of the callback; keep a Ref to hold on to them.
class Collision {
public:
    static constexpr std::size_t MAX_CONTACTS = 4;

    Collider* collider = nullptr;       // the other collider
    Rigidbody* rigidbody = nullptr;     // the other's rigid body; none for a static collider
    SceneObject* sceneObject = nullptr; // the other's scene object
    Transform* transform = nullptr;     // the other's transform
    // The other body's velocity minus this body's, as they were before the step met the contact.
    glm::vec3 relativeVelocity{0.0f};
    // Total impulse the step applied to resolve the contact (zero against a trigger-like pair).
    glm::vec3 impulse{0.0f};

    std::size_t contactCount() const { return count_; }
    // The first contact point is getContact(0); a begun contact always has at least one.
    // Throws std::out_of_range past contactCount().
    const ContactPoint& getContact(std::size_t i) const {
        if (i >= count_) {
            throw std::out_of_range("Collision::getContact: no such contact point");
        }
        return contacts_[i];
    }

private:
    friend class PhysicsWorld;
    std::array<ContactPoint, MAX_CONTACTS> contacts_{};
    std::size_t count_ = 0;
};

} // namespace engine

#pragma once

#include <cstddef>
#include <cstdint>
#include <limits>
#include <memory>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/World.h"

class btDiscreteDynamicsWorld;

namespace engine {

class Collider;
class Rigidbody;
class SceneObject;
class Transform;

struct RaycastHit {
    glm::vec3 point{0.0f};
    glm::vec3 normal{0.0f};
    float distance = 0.0f;
    Collider* collider = nullptr;
    Rigidbody* rigidbody = nullptr;
    Transform* transform = nullptr;
};

// What a sphere cast leaves out: the colliders of up to two objects (the body that is about to
// move, whose own collider surrounds the cast's start; a volume the cast starts in) and, unless
// asked for, trigger volumes.
struct SphereCastFilter {
    const SceneObject* ignore = nullptr;
    bool hitTriggers = false;
    const SceneObject* ignoreToo = nullptr;
};

// The physics of the process: one Bullet dynamics world, gravity (0, -9.81, 0), stepped once per
// engine fixed step (so it stands still at time scale 0). It registers itself with the engine
// world when first used (again after World::reset()).
//
// One step: bodies whose transforms game code moved are placed where the transforms say; Bullet
// steps; moved dynamic bodies write their pose to their transforms; then the contacts that began
// (solid pairs: onCollisionEnter on both objects) and the overlaps that began or ended (trigger
// pairs: onTriggerEnter / onTriggerExit on both objects) are delivered. All of a step's contacts
// are collected before the first callback runs, and each callback first checks that both objects
// are still there and the receiver is still active, so a callback that destroys, deactivates or
// creates objects never leaves a later callback of the same step with a stale pointer. An object
// destroyed earlier in the frame keeps colliding and receiving callbacks until the end of that
// frame, when it leaves the world. A body that leaves the world (deactivated, disabled,
// destroyed) ends its overlaps silently: no exit is sent for it.
//
// As in the editor's physics: a pair of static colliders never interacts; a solid pair needs a
// body moved by physics on one side; a trigger pair needs a rigid body (kinematic will do) on
// one side; colliders of one object never interact with each other.
class PhysicsWorld : public Subsystem {
public:
    // The scene queries and the gravity are reached through Physics (below), the one API for them.
    static PhysicsWorld& instance();

    // Collision objects in the Bullet world (one per enabled collider; one for a rigid body
    // without a collider).
    std::size_t bodyCount() const;
    std::uint64_t stepCount() const;
    // The seconds of the last step; drag is computed for it.
    float stepSeconds() const;
    // The underlying Bullet world, for benchmarks and diagnostics.
    btDiscreteDynamicsWorld& bulletWorld();
    // Gives a stand-alone Bullet world the solver settings this one uses (for benchmarks).
    static void configureBulletWorld(btDiscreteDynamicsWorld& world);

    // Subsystem
    void fixedStep(float dt) override;
    void worldReset() override;

    // Used by the physics components.
    void add(Collider& collider);
    void remove(Collider& collider);
    void rebuild(Collider& collider);        // it changed between solid and trigger
    void reshape(Collider& collider);        // its dimensions or centre changed
    void updateMaterial(Collider& collider); // its friction or bounciness changed
    void add(Rigidbody& rigidbody);
    void remove(Rigidbody& rigidbody);
    // The body changed between kinematic and dynamic: Bullet has to see it enter anew.
    void reinsert(Rigidbody& rigidbody);

    ~PhysicsWorld() override;

private:
    friend class Physics;
    PhysicsWorld();
    void ensureRegistered();

    glm::vec3 gravity() const;
    void setGravity(glm::vec3 gravity);
    void syncTransforms();
    std::size_t overlapSphere(glm::vec3 center, float radius, std::vector<Collider*>& results);
    bool raycast(glm::vec3 origin, glm::vec3 direction, RaycastHit& hit, float maxDistance);
    bool sphereCast(glm::vec3 origin, float radius, glm::vec3 direction, RaycastHit& hit, float maxDistance,
                    const SphereCastFilter& filter);

    struct Impl;
    std::unique_ptr<Impl> impl_;
};

// The scene queries and the world's gravity, for game and engine code alike.
class Physics {
public:
    // Colliders (triggers included) that touch or lie inside the sphere, in the order their
    // bodies joined the world.
    static std::vector<Collider*> overlapSphere(glm::vec3 center, float radius);
    // The same into `results` (cleared first), so that a query every frame does not allocate;
    // returns the count.
    static std::size_t overlapSphereNonAlloc(glm::vec3 center, float radius, std::vector<Collider*>& results);
    // The nearest collider (triggers included) along the ray within maxDistance.
    static bool raycast(glm::vec3 origin, glm::vec3 direction, RaycastHit& hit,
                        float maxDistance = std::numeric_limits<float>::infinity());
    // Sweeps a sphere of `radius` from `origin` along `direction` and finds the first collider it
    // would touch within maxDistance: hit.distance is how far the sphere's centre travels until
    // then, hit.point the point of contact and hit.normal the touched surface's normal, facing the
    // sphere. A collider that already overlaps the sphere at its start is hit at distance 0.
    // Allocates nothing, so that an aiming aid can ask every frame.
    static bool sphereCast(glm::vec3 origin, float radius, glm::vec3 direction, RaycastHit& hit,
                           float maxDistance = std::numeric_limits<float>::infinity(),
                           const SphereCastFilter& filter = {});
    static glm::vec3 gravity();
    static void setGravity(glm::vec3 gravity);
    // Places every body whose transform changed since the last step (the queries do this first).
    static void syncTransforms();
};

} // namespace engine

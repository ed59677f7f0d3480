/*
 * Runs the simulation on Bullet and turns its results into transforms, events and query hits.
 * Components are gathered into one group per scene object, and a group is built into records that
 * own a Bullet shape and body; the body's user pointer leads back to its record. A step pulls
 * moved transforms into Bullet, simulates, writes poses back, compares the touching pairs with
 * those of the step before and then runs the callbacks. Spatial queries pull transforms in first,
 * so they see moves made since the last step. Component changes rebuild, reshape or re-enter
 * bodies according to what changed.
 */
#include "engine/physics/PhysicsWorld.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <unordered_map>

#include <BulletCollision/CollisionDispatch/btManifoldResult.h>
#include <BulletCollision/CollisionDispatch/btSphereBoxCollisionAlgorithm.h>
#include <BulletCollision/CollisionShapes/btEmptyShape.h>
#include <btBulletDynamicsCommon.h>

#include "engine/core/Log.h"
#include "engine/physics/BulletConvert.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/ContactPairs.h"
#include "engine/physics/Rigidbody.h"

namespace engine {

namespace detail {

// One Bullet collision object and what it stands for. A collider on an object without a rigid
// body gets a static one; the rigid body's chosen collider (its primary) gets the btRigidBody;
// the object's further colliders get kinematic objects that follow the body's transform.
struct BodyRecord {
    // Handed out in rising order from 1 and not reused. Pairs and overlap results are sorted by
    // it; a rebuilt body gets a new id, a reshaped one keeps its own.
    std::uint64_t id = 0;
    SceneObject* object = nullptr;
    Transform* transform = nullptr;
    Collider* collider = nullptr;   // none for a rigid body without colliders
    Rigidbody* rigidbody = nullptr; // the object's rigid body, if it has one in the world
    bool primary = false;           // carries the rigid body's btRigidBody
    bool trigger = false;
    glm::vec3 center{0.0f}; // the collider's centre in local space
    // Declared before body and so destroyed after it: the Bullet object holds a raw pointer to the
    // shape.
    std::unique_ptr<btCollisionShape> shape;
    std::unique_ptr<btCollisionObject> body;
    // Transform version the body's pose was last matched to. A different version in sync() means
    // the transform changed outside the physics step.
    std::uint64_t syncedVersion = 0;
    // World scale the shape was built with; a different one needs a new shape, not just a new
    // pose.
    glm::vec3 syncedScale{1.0f};
    bool wasAwake = true; // the body was awake after the previous step

    // True where Bullet decides the pose. Kinematic bodies, further colliders and static ones take
    // theirs from the transform, so writeBack() leaves them out.
    bool movedByPhysics() const { return primary && rigidbody && !rigidbody->isKinematic(); }
};

} // namespace detail

namespace {

using contacts::PairKey;
using detail::BodyRecord;

// Contacts closer than this count as touching (the editor's physics uses the same offset);
// Bullet keeps points a little further apart than this in its manifolds.
constexpr float TOUCH_DISTANCE = 0.01f;
// Relative speed below which contacts do not bounce, as in the editor's physics.
constexpr float BOUNCE_THRESHOLD = 2.0f;

// Colliders of one object ignore one another. A trigger pair needs a rigid body on either side,
// kinematic or not; a solid pair needs a side that physics moves. So a kinematic body is noticed
// by a static trigger, but two solid kinematic bodies pass through each other.
bool interacts(const BodyRecord& a, const BodyRecord& b) {
    if (a.object == b.object || !a.collider || !b.collider) {
        return false;
    }
    if (a.trigger || b.trigger) {
        return a.rigidbody || b.rigidbody;
    }
    return a.movedByPhysics() || b.movedByPhysics();
}

// Lets interacts() decide in place of Bullet's group and mask bits. A pair that was accepted is
// not asked about again, so a change in what interacts() reads takes effect once the body enters
// the world anew.
struct PairFilter : btOverlapFilterCallback {
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
        auto* r0 = static_cast<const BodyRecord*>(
            static_cast<btCollisionObject*>(p0->m_clientObject)->getUserPointer());
        auto* r1 = static_cast<const BodyRecord*>(
            static_cast<btCollisionObject*>(p1->m_clientObject)->getUserPointer());
        // Objects without a record follow Bullet's usual group and mask test.
        if (!r0 || !r1) {
            return (p0->m_collisionFilterGroup & p1->m_collisionFilterMask) != 0 &&
                   (p1->m_collisionFilterGroup & p0->m_collisionFilterMask) != 0;
        }
        return interacts(*r0, *r1);
    }
};

// Friction 0.6 against 0.2 gives 0.4.
btScalar averageFriction(const btCollisionObject* a, const btCollisionObject* b) {
    return (a->getFriction() + b->getFriction()) * 0.5f;
}
btScalar averageRestitution(const btCollisionObject* a, const btCollisionObject* b) {
    return (a->getRestitution() + b->getRestitution()) * 0.5f;
}

const BodyRecord* recordOf(const btCollisionObject* object) {
    return static_cast<const BodyRecord*>(object->getUserPointer());
}

// Radii and half extents below tiny are raised to it, so a size of zero still gives Bullet a shape
// with some volume.
std::unique_ptr<btCollisionShape> makeShape(const PlacedShape& placed) {
    constexpr float tiny = 1e-4f;
    switch (placed.kind) {
    case PlacedShape::Kind::Sphere:
        return std::make_unique<btSphereShape>(std::max(placed.sphere.radius, tiny));
    case PlacedShape::Kind::Box: {
        glm::vec3 half = glm::max(placed.box.halfExtents, glm::vec3(tiny));
        auto box = std::make_unique<btBoxShape>(bullet::toBt(half));
        // The margin lies inside the box; keep it well inside thin boxes.
        float smallest = std::min({half.x, half.y, half.z});
        // With a smallest half extent of 0.02 the margin is at most 0.01.
        box->setMargin(std::min(box->getMargin(), smallest * 0.5f));
        return box;
    }
    case PlacedShape::Kind::Capsule: {
        float r = std::max(placed.capsule.radius, tiny);
        // Bullet takes the distance between the cap centres, not the full length: a halfSegment of
        // 0.5 gives h = 1, which with a radius of 0.5 makes a capsule 2 long.
        float h = placed.capsule.halfSegment * 2.0f;
        switch (placed.capsuleDirection) {
        case 0:
            return std::make_unique<btCapsuleShapeX>(r, h);
        case 2:
            return std::make_unique<btCapsuleShapeZ>(r, h);
        default:
            return std::make_unique<btCapsuleShape>(r, h);
        }
    }
    }
    return nullptr;
}

struct PairEntry {
    PairKey key;
    BodyRecord* low = nullptr; // the record with the smaller id
    BodyRecord* high = nullptr;
    // Usable from gatherPairs() until collectEvents() clears it; the pairs kept for the next
    // comparison carry none.
    const btPersistentManifold* manifold = nullptr;
};

enum class EventKind { TriggerEnter, TriggerExit, CollisionEnter };

// Everything a callback needs, copied out of Bullet before the first callback runs. Seen from
// side A (the smaller id); side B gets the mirror image.
struct PendingEvent {
    EventKind kind = EventKind::CollisionEnter;
    // Held as Refs because a callback may destroy objects that later events name. deliver()
    // resolves them at the moment of delivery and drops the event if an object or collider is
    // gone.
    Ref<SceneObject> objectA, objectB;
    Ref<Collider> colliderA, colliderB;
    Ref<Rigidbody> rigidbodyA, rigidbodyB;
    std::array<ContactPoint, Collision::MAX_CONTACTS> contacts{};
    std::size_t contactCount = 0;
    // Velocity of B minus that of A, taken before the step; side B receives it negated.
    glm::vec3 relativeVelocityA{0.0f};
    glm::vec3 impulseA{0.0f};
};

} // namespace

namespace {

// Bullet integrates every movable body before each step, asleep or not. A sleeping body has no
// velocity (Bullet clears it every step it sleeps), so that work only finds the pose it already
// has; in a field of resting animals it was about a third of the step. The bodies that sleep are
// left out; the step finds the same poses, contacts and wake-ups.
class DynamicsWorld : public btDiscreteDynamicsWorld {
public:
    using btDiscreteDynamicsWorld::btDiscreteDynamicsWorld;

protected:
    void predictUnconstraintMotion(btScalar timeStep) override {
        for (int i = 0; i < m_nonStaticRigidBodies.size(); ++i) {
            btRigidBody* body = m_nonStaticRigidBodies[i];
            if (body->getActivationState() == ISLAND_SLEEPING) {
                continue;
            }
            body->applyDamping(timeStep);
            body->predictIntegratedTransform(timeStep, body->getInterpolationWorldTransform());
        }
    }
};

} // namespace

struct PhysicsWorld::Impl {
    // The components of one scene object that have joined physics. It has no records while its
    // object is inactive in the hierarchy, but keeps its component pointers.
    struct Group {
        SceneObject* object = nullptr;
        Rigidbody* rigidbody = nullptr;
        std::vector<Collider*> colliders; // in the order they joined
        // Held by pointer, because Bullet's user pointers, the colliders and the pair lists keep a
        // record's address while this vector grows.
        std::vector<std::unique_ptr<BodyRecord>> records;
    };

    // Bullet's world keeps raw pointers to the configuration, dispatcher, broadphase and solver,
    // so these are declared before it and outlive it.
    btDefaultCollisionConfiguration configuration;
    // A sphere against a box (an animal against a fence, the floor or an obstacle) is the most
    // common contact in play. Bullet's default sends it through the general convex test (GJK and
    // EPA), which costs about a quarter of a busy step; the closed-form test gives the same contact.
    btSphereBoxCollisionAlgorithm::CreateFunc sphereBox;
    btSphereBoxCollisionAlgorithm::CreateFunc boxSphere;
    btCollisionDispatcher dispatcher{&configuration};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    DynamicsWorld world{&dispatcher, &broadphase, &solver, &configuration};
    PairFilter filter;

    std::unordered_map<const SceneObject*, std::unique_ptr<Group>> groups;
    std::vector<BodyRecord*> records; // every record, in the order they joined
    std::uint64_t nextId = 1;
    std::uint64_t steps = 0;
    float stepSeconds = 0.02f;
    bool registered = false;

    // Reused from step to step so that a steady step allocates nothing.
    std::vector<PairEntry> touching, touchingNow, overlapping, overlappingNow;
    std::vector<PendingEvent> exits, enters, collisions;
    std::vector<const BodyRecord*> candidates;

    Impl() {
        // The algorithm takes the sphere as the first body; m_swapped tells it that in this
        // pairing the box comes first.
        boxSphere.m_swapped = true;
        dispatcher.registerCollisionCreateFunc(SPHERE_SHAPE_PROXYTYPE, BOX_SHAPE_PROXYTYPE, &sphereBox);
        dispatcher.registerCollisionCreateFunc(BOX_SHAPE_PROXYTYPE, SPHERE_SHAPE_PROXYTYPE, &boxSphere);
        world.setGravity(btVector3(0.0f, -9.81f, 0.0f));
        world.getPairCache()->setOverlapFilterCallback(&filter);
        configureBulletWorld(world);
    }

    Group& groupFor(SceneObject& object) {
        auto& slot = groups[&object];
        if (!slot) {
            slot = std::make_unique<Group>();
            slot->object = &object;
        }
        return *slot;
    }
    Group* findGroup(const SceneObject& object) {
        auto it = groups.find(&object);
        return it == groups.end() ? nullptr : it->second.get();
    }

    // The Bullet body sits at the collider's centre, not at the object's origin, so the offset
    // goes in here and writeBack() takes it off again.
    static btTransform poseOf(const BodyRecord& r) {
        btTransform t;
        t.setOrigin(bullet::toBt(r.transform->transformPoint(r.center)));
        t.setRotation(bullet::toBt(r.transform->rotation()));
        return t;
    }

    // Takes the group's bodies out of the world and destroys them. The components stay in the
    // group, so build() can make new bodies from them. Velocities are saved first, because they
    // live in the body that is about to go.
    void tearDown(Group& g) {
        if (g.rigidbody && g.rigidbody->body_) {
            g.rigidbody->velocity_ = bullet::toGlm(g.rigidbody->body_->getLinearVelocity());
            g.rigidbody->angularVelocity_ = bullet::toGlm(g.rigidbody->body_->getAngularVelocity());
        }
        for (auto& r : g.records) {
            extract(*r);
            // Drops the remembered pairs that point at this record. They end without an exit
            // event, and if the object is rebuilt while still touching, its new id makes the
            // contact count as begun again.
            contacts::forget(touching, r->id);
            contacts::forget(overlapping, r->id);
            std::erase(records, r.get());
            if (r->collider) {
                r->collider->record_ = nullptr;
            }
        }
        g.records.clear();
        if (g.rigidbody) {
            g.rigidbody->body_ = nullptr;
        }
    }

    // The record starts out matched to its transform's version and scale, so the next sync() does
    // not move or reshape it without need.
    BodyRecord& newRecord(Group& g, Collider* collider) {
        auto r = std::make_unique<BodyRecord>();
        r->id = nextId++;
        r->object = g.object;
        r->transform = &g.object->transform();
        r->collider = collider;
        r->rigidbody = g.rigidbody;
        r->trigger = collider && collider->isTrigger();
        r->center = collider ? collider->center() : glm::vec3(0.0f);
        r->syncedVersion = r->transform->version();
        r->syncedScale = r->transform->lossyScale();
        if (collider) {
            r->shape = makeShape(collider->placedShape());
            collider->record_ = r.get();
        } else {
            // Bullet needs a shape even for a rigid body without colliders; interacts() then
            // refuses every pair with this record, as it has no collider.
            r->shape = std::make_unique<btEmptyShape>();
        }
        g.records.push_back(std::move(r));
        records.push_back(g.records.back().get());
        return *g.records.back();
    }

    static void applyMaterial(btCollisionObject& body, const BodyRecord& r) {
        // Has to be set before the body enters the world, because the pair filter reads the record
        // through it.
        body.setUserPointer(const_cast<BodyRecord*>(&r));
        if (r.collider) {
            body.setFriction(r.collider->friction());
            body.setRestitution(r.collider->bounciness());
        }
        if (r.trigger || !r.collider) {
            // Bullet still finds contacts for such a body but does not resolve them, which is how
            // gatherPairs() can see trigger overlaps.
            body.setCollisionFlags(body.getCollisionFlags() | btCollisionObject::CF_NO_CONTACT_RESPONSE);
        }
    }

    // Makes one record per collider, or a single one with an empty shape for a rigid body without
    // any. For example, a rigid body with one trigger and two solid colliders puts its btRigidBody
    // on the first solid one; the other two become kinematic followers. Without a rigid body, all
    // colliders become static objects.
    void build(Group& g) {
        Rigidbody* rb = g.rigidbody;
        Collider* primary = nullptr;
        if (rb) {
            for (Collider* c : g.colliders) {
                if (!c->isTrigger()) {
                    primary = c;
                    break;
                }
            }
            // Where there are only triggers, the first of them carries the body.
            if (!primary && !g.colliders.empty()) {
                primary = g.colliders.front();
            }
            BodyRecord& r = newRecord(g, primary);
            r.primary = true;
            btRigidBody::btRigidBodyConstructionInfo info(0.0f, nullptr, r.shape.get(), btVector3(0, 0, 0));
            info.m_startWorldTransform = poseOf(r);
            auto body = std::make_unique<btRigidBody>(info);
            applyMaterial(*body, r);
            body->setSleepingThresholds(0.1f, 0.1f);
            rb->body_ = body.get();
            // Offset from the object's origin to the body's, in the object's axes with the scale
            // applied: a centre of (0, 1, 0) at scale 2 gives (0, 2, 0).
            rb->bodyOffset_ = r.center * r.syncedScale;
            r.body = std::move(body);
            // Settings go on before insert(), since the kind of body decides how Bullet and the
            // pair filter treat it on entry.
            rb->applySettings(stepSeconds);
            insert(r);
            // Restores the velocities that tearDown() saved. A factor of 0 drops that axis: (3, 2,
            // 0) with a factor of (1, 0, 1) becomes (3, 0, 0).
            rb->body_->setLinearVelocity(bullet::toBt(rb->velocity_ * rb->linearFactor()));
            rb->body_->setAngularVelocity(bullet::toBt(rb->angularVelocity_ * rb->angularFactor()));
        }
        for (Collider* c : g.colliders) {
            if (c == primary) {
                continue;
            }
            BodyRecord& r = newRecord(g, c);
            auto body = std::make_unique<btCollisionObject>();
            body->setCollisionShape(r.shape.get());
            body->setWorldTransform(poseOf(r));
            applyMaterial(*body, r);
            if (rb) {
                // Follows its rigid body's transform: kinematic, never asleep.
                body->setCollisionFlags(body->getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
                body->setActivationState(DISABLE_DEACTIVATION);
            } else {
                body->setCollisionFlags(body->getCollisionFlags() | btCollisionObject::CF_STATIC_OBJECT);
                // Bullet skips pairs where neither side is awake. A static trigger stays awake so that
                // it notices bodies asleep inside it; solid static colliders sleep.
                body->setActivationState(r.trigger ? DISABLE_DEACTIVATION : ISLAND_SLEEPING);
            }
            r.body = std::move(body);
            insert(r);
        }
    }

    // Ids and contact history start afresh. A group left without components is erased, so the
    // reference passed in must not be used after this call.
    void rebuild(Group& g) {
        tearDown(g);
        if (!g.rigidbody && g.colliders.empty()) {
            groups.erase(g.object);
            return;
        }
        // An object on its way out (deactivated or destroyed) loses all its components one by
        // one; building bodies for the ones still to go would be wasted.
        if (g.object->activeInHierarchy()) {
            build(g);
        }
    }

    void insert(BodyRecord& r) {
        if (auto* rb = btRigidBody::upcast(r.body.get())) {
            world.addRigidBody(rb);
            // addRigidBody() can give the body the world's gravity, so the component's own choice
            // has to come after it.
            r.rigidbody->applyGravity();
        } else {
            world.addCollisionObject(r.body.get(), btBroadphaseProxy::StaticFilter,
                                     btBroadphaseProxy::AllFilter ^ btBroadphaseProxy::StaticFilter);
        }
    }

    void extract(BodyRecord& r) {
        if (auto* rb = btRigidBody::upcast(r.body.get())) {
            world.removeRigidBody(rb);
        } else {
            world.removeCollisionObject(r.body.get());
        }
    }

    // New dimensions for the same body: it keeps its id, so contacts that go on stay silent.
    void reshape(BodyRecord& r) {
        // The body leaves the world while its shape changes, so that entering again computes a new
        // broadphase box and no contact points found with the old shape remain.
        extract(r);
        r.center = r.collider->center();
        r.syncedScale = r.transform->lossyScale();
        r.syncedVersion = r.transform->version();
        auto shape = makeShape(r.collider->placedShape());
        r.body->setCollisionShape(shape.get());
        // The old shape is destroyed here, after the body has been pointed at the new one.
        r.shape = std::move(shape);
        btTransform pose = poseOf(r);
        r.body->setWorldTransform(pose);
        if (auto* rb = btRigidBody::upcast(r.body.get())) {
            rb->setInterpolationWorldTransform(pose);
            r.rigidbody->bodyOffset_ = r.center * r.syncedScale;
            r.rigidbody->applySettings(stepSeconds);
        }
        insert(r);
    }

    // Moves the body to where its transform is now and records the given version as matched. The
    // shape stays as it is, so a changed scale goes to reshape() instead.
    void place(BodyRecord& r, std::uint64_t version) {
        btTransform pose = poseOf(r);
        r.body->setWorldTransform(pose);
        if (auto* rb = btRigidBody::upcast(r.body.get())) {
            // The interpolation pose jumps along, so that it does not keep the place the body was
            // moved from.
            rb->setInterpolationWorldTransform(pose);
            if (!rb->isKinematicObject()) {
                // A body moved while asleep has to wake, or it would hang at its new place without
                // falling.
                rb->activate(true);
            }
        }
        // Bullet's own refresh during a step leaves out inactive objects, which includes sleeping
        // static colliders, so the box is updated here.
        world.updateSingleAabb(r.body.get());
        r.syncedVersion = version;
        if (!btRigidBody::upcast(r.body.get())) {
            wakeBodiesAround(*r.body);
        }
    }

    // A collider moved by game code wakes the bodies it now reaches, so that they react to it.
    void wakeBodiesAround(const btCollisionObject& object) {
        struct Waker : btBroadphaseAabbCallback {
            bool process(const btBroadphaseProxy* proxy) override {
                auto* body = btRigidBody::upcast(static_cast<btCollisionObject*>(proxy->m_clientObject));
                // Picks out sleeping bodies that physics moves. The test is by bounding box, so a
                // body that is near but not touching may wake as well.
                if (body && !body->isStaticOrKinematicObject() && !body->isActive()) {
                    body->activate(true);
                }
                return true;
            }
        } waker;
        btVector3 lo, hi;
        object.getCollisionShape()->getAabb(object.getWorldTransform(), lo, hi);
        broadphase.aabbTest(lo, hi, waker);
    }

    // Brings Bullet up to date with transforms that changed since the last match; an unchanged
    // record costs one comparison. Queries pass false, which leaves preStepVelocity_ as the last
    // step recorded it.
    void sync(bool beforeStep) {
        for (BodyRecord* r : records) {
            std::uint64_t version = r->transform->version();
            if (version != r->syncedVersion) {
                // A new scale changes the dimensions and so needs a new shape. A record without a
                // collider has nothing to scale and is just moved.
                if (r->collider && r->transform->lossyScale() != r->syncedScale) {
                    reshape(*r);
                } else {
                    place(*r, version);
                }
            }
            if (beforeStep && r->primary) {
                // Read before the solver changes it, because Collision::relativeVelocity reports
                // the speed of approach and not what is left after the contact.
                r->rigidbody->preStepVelocity_ = bullet::toGlm(r->rigidbody->body_->getLinearVelocity());
            }
        }
    }

    void writeBack() {
        for (BodyRecord* r : records) {
            if (!r->movedByPhysics()) {
                continue;
            }
            // A body that fell asleep in this step still moved in it.
            bool awake = r->body->isActive();
            bool moved = awake || r->wasAwake;
            r->wasAwake = awake;
            if (!moved) {
                continue;
            }
            const btTransform& pose = r->body->getWorldTransform();
            glm::quat rotation = bullet::toGlm(pose.getRotation());
            glm::vec3 origin = bullet::toGlm(pose.getOrigin());
            if (r->center != glm::vec3(0.0f)) {
                // Takes off the offset that poseOf() added: an unrotated body at (0, 5, 0) with
                // centre (0, 1, 0) and scale 2 puts the object at (0, 3, 0).
                origin -= rotation * (r->center * r->syncedScale);
            }
            r->transform->setPositionAndRotation(origin, rotation);
            // Adopting the version that results from this write keeps sync() from taking it for a
            // move by game code.
            r->syncedVersion = r->transform->version();
        }
    }

    static glm::vec3 velocityOf(const BodyRecord& r) {
        return r.rigidbody && r.rigidbody->body_ ? r.rigidbody->preStepVelocity_ : glm::vec3(0.0f);
    }

    // Lists the pairs that touch after the step, split into solid contacts and trigger overlaps.
    // Bullet also keeps manifolds for pairs that are merely near, so one point closer than
    // TOUCH_DISTANCE is required: a gap of 0.005 counts, one of 0.015 does not.
    void gatherPairs() {
        touchingNow.clear();
        overlappingNow.clear();
        int count = dispatcher.getNumManifolds();
        for (int i = 0; i < count; ++i) {
            const btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
            int points = m->getNumContacts();
            bool touches = false;
            for (int p = 0; p < points && !touches; ++p) {
                touches = m->getContactPoint(p).getDistance() < TOUCH_DISTANCE;
            }
            if (!touches) {
                continue;
            }
            auto* r0 = const_cast<BodyRecord*>(recordOf(m->getBody0()));
            auto* r1 = const_cast<BodyRecord*>(recordOf(m->getBody1()));
            if (!r0 || !r1) {
                continue;
            }
            // The smaller id becomes side A, in agreement with PairKey, whichever body Bullet
            // lists first.
            if (r1->id < r0->id) {
                std::swap(r0, r1);
            }
            PairEntry e{PairKey::of(r0->id, r1->id), r0, r1, m};
            (r0->trigger || r1->trigger ? overlappingNow : touchingNow).push_back(e);
        }
        contacts::sortUnique(touchingNow);
        contacts::sortUnique(overlappingNow);
    }

    static PendingEvent eventFor(EventKind kind, const PairEntry& e) {
        PendingEvent ev;
        ev.kind = kind;
        ev.objectA = Ref<SceneObject>(e.low->object);
        ev.objectB = Ref<SceneObject>(e.high->object);
        ev.colliderA = Ref<Collider>(e.low->collider);
        ev.colliderB = Ref<Collider>(e.high->collider);
        ev.rigidbodyA = Ref<Rigidbody>(e.low->rigidbody);
        ev.rigidbodyB = Ref<Rigidbody>(e.high->rigidbody);
        return ev;
    }

    // Adds up the impulse of all points in the manifold, but copies just those within
    // TOUCH_DISTANCE, up to MAX_CONTACTS. gatherPairs() applied the same limit, so at least one
    // point is copied.
    void collectContact(const PairEntry& e) {
        PendingEvent& ev = collisions.emplace_back(eventFor(EventKind::CollisionEnter, e));
        const btPersistentManifold* m = e.manifold;
        // Bullet's normal points from body 1 towards body 0; A may be either.
        float toA = recordOf(m->getBody0()) == e.low ? 1.0f : -1.0f;
        glm::vec3 impulse(0.0f);
        for (int p = 0; p < m->getNumContacts(); ++p) {
            const btManifoldPoint& pt = m->getContactPoint(p);
            glm::vec3 normal = bullet::toGlm(pt.m_normalWorldOnB) * toA;
            impulse += normal * pt.getAppliedImpulse();
            if (pt.getDistance() >= TOUCH_DISTANCE || ev.contactCount == Collision::MAX_CONTACTS) {
                continue;
            }
            ContactPoint& cp = ev.contacts[ev.contactCount++];
            cp.point = bullet::toGlm((pt.getPositionWorldOnA() + pt.getPositionWorldOnB()) * 0.5f);
            cp.normal = normal;
            cp.separation = pt.getDistance();
        }
        ev.impulseA = impulse;
        // A side without a rigid body counts as standing still: if A falls at (0, -5, 0) onto a
        // static B, A is told (0, 5, 0).
        ev.relativeVelocityA = velocityOf(*e.high) - velocityOf(*e.low);
    }

    void collectEvents() {
        exits.clear();
        enters.clear();
        collisions.clear();
        // The end of a solid contact brings no event, so its handler is empty; trigger overlaps
        // below report both ends.
        contacts::compareSteps(
            touching, touchingNow, [&](const PairEntry& e) { collectContact(e); }, [](const PairEntry&) {});
        contacts::compareSteps(
            overlapping, overlappingNow,
            [&](const PairEntry& e) { enters.push_back(eventFor(EventKind::TriggerEnter, e)); },
            [&](const PairEntry& e) { exits.push_back(eventFor(EventKind::TriggerExit, e)); });
        // This step's pairs become what the next step compares against, and the swapped-out
        // vectors keep their capacity for reuse.
        touching.swap(touchingNow);
        overlapping.swap(overlappingNow);
        // The manifolds are Bullet's and may go away with the first callback.
        for (auto& e : touching) {
            e.manifold = nullptr;
        }
        for (auto& e : overlapping) {
            e.manifold = nullptr;
        }
    }

    // Hands an event to one of its two sides. The Refs are resolved anew for each side, as the
    // callback on A may have destroyed what B's needs. An inactive receiver gets nothing, while an
    // inactive other side does not hold the event back.
    static void deliver(const PendingEvent& ev, bool toA) {
        SceneObject* self = (toA ? ev.objectA : ev.objectB).get();
        SceneObject* other = (toA ? ev.objectB : ev.objectA).get();
        Collider* selfCollider = (toA ? ev.colliderA : ev.colliderB).get();
        Collider* otherCollider = (toA ? ev.colliderB : ev.colliderA).get();
        if (!self || !other || !selfCollider || !otherCollider || !self->activeInHierarchy()) {
            return;
        }
        switch (ev.kind) {
        case EventKind::TriggerEnter:
            self->sendTriggerEnter(*otherCollider);
            return;
        case EventKind::TriggerExit:
            self->sendTriggerExit(*otherCollider);
            return;
        case EventKind::CollisionEnter:
            break;
        }
        // The stored vectors are as A sees them; for B the normals, impulse and relative velocity
        // are reversed.
        float sign = toA ? 1.0f : -1.0f;
        Collision c;
        c.collider = otherCollider;
        c.rigidbody = (toA ? ev.rigidbodyB : ev.rigidbodyA).get();
        c.sceneObject = other;
        c.transform = &other->transform();
        c.relativeVelocity = ev.relativeVelocityA * sign;
        c.impulse = ev.impulseA * sign;
        c.count_ = ev.contactCount;
        for (std::size_t i = 0; i < ev.contactCount; ++i) {
            c.contacts_[i] = ev.contacts[i];
            c.contacts_[i].normal *= sign;
            c.contacts_[i].thisCollider = selfCollider;
            c.contacts_[i].otherCollider = otherCollider;
        }
        self->sendCollisionEnter(c);
    }

    // Delivers exits first, then enters, then collisions, and within an event side A before side
    // B. The lists are in key order, so the order of callbacks follows the ids.
    void dispatch() {
        for (const auto* list : {&exits, &enters, &collisions}) {
            for (const PendingEvent& ev : *list) {
                deliver(ev, true);
                deliver(ev, false);
            }
        }
        exits.clear();
        enters.clear();
        collisions.clear();
    }

    // The order matters: poses are written back before the callbacks, so these see the new
    // transforms, and events are copied out before the first callback runs, since a callback may
    // add, move or remove bodies.
    void step(float dt) {
        if (dt != stepSeconds) {
            stepSeconds = dt;
            for (BodyRecord* r : records) {
                // Damping is set for a given step length, so a new length means setting it again
                // on the bodies that exist; later ones get it from applySettings() in build().
                if (r->primary) {
                    r->rigidbody->applyDamping(dt);
                }
            }
        }
        sync(true);
        // With zero substeps Bullet advances once by exactly dt, keeping no leftover time and
        // interpolating nothing.
        world.stepSimulation(dt, 0, dt);
        ++steps;
        writeBack();
        gatherPairs();
        collectEvents();
        dispatch();
    }
};

PhysicsWorld::PhysicsWorld() : impl_(std::make_unique<Impl>()) {}

PhysicsWorld::~PhysicsWorld() = default;

PhysicsWorld& PhysicsWorld::instance() {
    // Never destroyed: components torn down at process exit may still check out of it.
    static PhysicsWorld* world = new PhysicsWorld();
    return *world;
}

// Joins the engine's world when the first component is added, and again after worldReset() has
// cleared the flag.
void PhysicsWorld::ensureRegistered() {
    if (!impl_->registered) {
        impl_->registered = true;
        engine::world().addSubsystem(this, engine::ServiceRank::Physics);
    }
}

void PhysicsWorld::configureBulletWorld(btDiscreteDynamicsWorld& world) {
    world.getSolverInfo().m_restitutionVelocityThreshold = BOUNCE_THRESHOLD;
    // Touching surfaces combine their materials by the average (Bullet's own choice is the product).
    // Bullet keeps these process-wide.
    gCalculateCombinedFrictionCallback = &averageFriction;
    gCalculateCombinedRestitutionCallback = &averageRestitution;
    // Static bodies move only when game code moves them, and then their box is refreshed at once.
    world.setForceUpdateAllAabbs(false);
}

glm::vec3 PhysicsWorld::gravity() const {
    return bullet::toGlm(impl_->world.getGravity());
}

void PhysicsWorld::setGravity(glm::vec3 gravity) {
    impl_->world.setGravity(bullet::toBt(gravity));
    // The components put gravity on their bodies themselves, so a new value has to be passed on to
    // them.
    for (BodyRecord* r : impl_->records) {
        if (r->primary) {
            r->rigidbody->applyGravity();
        }
    }
}

void PhysicsWorld::syncTransforms() {
    impl_->sync(false);
}

// Works in two passes: the broadphase gives objects whose boxes meet the sphere's box, then
// closestPoint() tests the real shape. A box whose nearest corner is 1 away on x and 1 on y lies
// about 1.41 from the centre, so a radius of 1.2 passes the first test and fails the second.
// Triggers are included, and a collider exactly at the radius counts.
std::size_t PhysicsWorld::overlapSphere(glm::vec3 center, float radius, std::vector<Collider*>& results) {
    results.clear();
    syncTransforms();
    struct Candidates : btBroadphaseAabbCallback {
        std::vector<const BodyRecord*>* out;
        bool process(const btBroadphaseProxy* proxy) override {
            if (const BodyRecord* r = recordOf(static_cast<btCollisionObject*>(proxy->m_clientObject))) {
                out->push_back(r);
            }
            return true;
        }
    } callback;
    impl_->candidates.clear();
    callback.out = &impl_->candidates;
    glm::vec3 reach(std::max(radius, 0.0f));
    impl_->broadphase.aabbTest(bullet::toBt(center - reach), bullet::toBt(center + reach), callback);
    auto& found = impl_->candidates;
    // The broadphase reports in the order of its tree; sorting by id makes the results repeatable.
    std::sort(found.begin(), found.end(),
              [](const BodyRecord* a, const BodyRecord* b) { return a->id < b->id; });
    for (const BodyRecord* r : found) {
        if (!r->collider) {
            continue;
        }
        glm::vec3 d = r->collider->closestPoint(center) - center;
        if (glm::dot(d, d) <= radius * radius) {
            results.push_back(r->collider);
        }
    }
    return results.size();
}

// Reports the nearest hit, triggers included, and leaves hit untouched when it returns false.
bool PhysicsWorld::raycast(glm::vec3 origin, glm::vec3 direction, RaycastHit& hit, float maxDistance) {
    float len = glm::length(direction);
    // Written as negated comparisons so that NaN is refused along with zero and negative values.
    if (!(len > 0.0f) || !(maxDistance > 0.0f)) {
        return false;
    }
    syncTransforms();
    glm::vec3 dir = direction / len;
    // Bullet needs a finite segment; beyond a few kilometres nothing in a scene is hit.
    float reach = std::min(maxDistance, 1.0e5f);
    btVector3 from = bullet::toBt(origin);
    btVector3 to = bullet::toBt(origin + dir * reach);
    btCollisionWorld::ClosestRayResultCallback callback(from, to);
    impl_->world.rayTest(from, to, callback);
    const BodyRecord* r = callback.hasHit() ? recordOf(callback.m_collisionObject) : nullptr;
    if (!r || !r->collider) {
        return false;
    }
    hit.point = bullet::toGlm(callback.m_hitPointWorld);
    hit.normal = glm::normalize(bullet::toGlm(callback.m_hitNormalWorld));
    // The fraction runs along the tested segment: 0.25 of a reach of 100 gives 25, whatever length
    // the given direction had.
    hit.distance = callback.m_closestHitFraction * reach;
    hit.collider = r->collider;
    hit.rigidbody = r->rigidbody;
    hit.transform = r->transform;
    return true;
}

std::size_t PhysicsWorld::bodyCount() const {
    return static_cast<std::size_t>(impl_->world.getNumCollisionObjects());
}
std::uint64_t PhysicsWorld::stepCount() const {
    return impl_->steps;
}
float PhysicsWorld::stepSeconds() const {
    return impl_->stepSeconds;
}
btDiscreteDynamicsWorld& PhysicsWorld::bulletWorld() {
    return impl_->world;
}

void PhysicsWorld::fixedStep(float dt) {
    impl_->step(dt);
}

void PhysicsWorld::worldReset() {
    // The world drops its subsystems after this; the next body that joins registers again. A fresh
    // world starts with the default gravity.
    impl_->registered = false;
    setGravity(glm::vec3(0.0f, -9.81f, 0.0f));
}

void PhysicsWorld::add(Collider& collider) {
    if (collider.registered_) {
        return;
    }
    ensureRegistered();
    auto& g = impl_->groupFor(collider.sceneObject());
    g.colliders.push_back(&collider);
    collider.registered_ = true;
    // The whole group is rebuilt, because a new solid collider may take over the rigid body from a
    // trigger that carried it.
    impl_->rebuild(g);
}

// A second call returns at once, which lets onDisable(), onDestroy() and the destructor all come
// here. If the collider carried the rigid body, the rebuild passes that body on to another
// collider or to an empty shape.
void PhysicsWorld::remove(Collider& collider) {
    if (!collider.registered_) {
        return;
    }
    collider.registered_ = false;
    if (auto* g = impl_->findGroup(collider.sceneObject())) {
        std::erase(g->colliders, &collider);
        impl_->rebuild(*g);
    }
    collider.record_ = nullptr;
}

void PhysicsWorld::rebuild(Collider& collider) {
    if (!collider.registered_) {
        return;
    }
    if (auto* g = impl_->findGroup(collider.sceneObject())) {
        impl_->rebuild(*g);
    }
}

void PhysicsWorld::reshape(Collider& collider) {
    // Without a record, as when the object is inactive, there is nothing to change; build() reads
    // the dimensions when it next runs.
    if (collider.record_) {
        impl_->reshape(*collider.record_);
    }
}

// Neither value affects the shape or the pair filter, so the body can stay in the world.
void PhysicsWorld::updateMaterial(Collider& collider) {
    if (BodyRecord* r = collider.record_) {
        r->body->setFriction(collider.friction());
        r->body->setRestitution(collider.bounciness());
    }
}

void PhysicsWorld::add(Rigidbody& rigidbody) {
    if (rigidbody.registered_) {
        return;
    }
    ensureRegistered();
    auto& g = impl_->groupFor(rigidbody.sceneObject());
    if (g.rigidbody) {
        log::error("A scene object takes one Rigidbody; the second one on \"" +
                   rigidbody.sceneObject().name() + "\" is ignored.");
        // The second one's registered_ stays false, so removing it later leaves the first in
        // place.
        return;
    }
    g.rigidbody = &rigidbody;
    rigidbody.registered_ = true;
    impl_->rebuild(g);
}

void PhysicsWorld::remove(Rigidbody& rigidbody) {
    if (!rigidbody.registered_) {
        return;
    }
    rigidbody.registered_ = false;
    if (auto* g = impl_->findGroup(rigidbody.sceneObject())) {
        impl_->tearDown(*g); // keeps the velocities on the component
        // Cleared before the rebuild, so that the remaining colliders come back as static ones.
        g->rigidbody = nullptr;
        impl_->rebuild(*g);
    }
    rigidbody.body_ = nullptr;
}

// Unlike a rebuild, this keeps the record, its shape and its id, so the remembered contacts stay
// valid.
void PhysicsWorld::reinsert(Rigidbody& rigidbody) {
    btRigidBody* body = rigidbody.body_;
    if (!body) {
        return;
    }
    // Pairs were filtered with the old kind of body; entering again filters them anew.
    impl_->world.removeRigidBody(body);
    rigidbody.applySettings(impl_->stepSeconds);
    impl_->world.addRigidBody(body);
    rigidbody.applyGravity();
}

// Sweeps a sphere along the direction and reports the first collider it meets; hit stays untouched
// when nothing is found.
bool PhysicsWorld::sphereCast(glm::vec3 origin, float radius, glm::vec3 direction, RaycastHit& hit,
                              float maxDistance, const SphereCastFilter& filter) {
    const float len = glm::length(direction);
    if (!(len > 0.0f) || !(maxDistance > 0.0f) || !(radius > 0.0f)) {
        return false;
    }
    syncTransforms();
    const glm::vec3 dir = direction / len;
    const float reach = std::min(maxDistance, 1.0e5f);

    // Bullet's sweep skips what its broadphase filter refuses; this one also refuses the ignored
    // object and, unless asked for, trigger volumes, so the closest hit left is the one wanted.
    struct Closest : btCollisionWorld::ClosestConvexResultCallback {
        const SphereCastFilter* filter = nullptr;
        Closest(const btVector3& from, const btVector3& to) : ClosestConvexResultCallback(from, to) {}
        // Stands in for Bullet's group and mask test. Objects without a record or collider are
        // refused too, so they cannot hide a usable hit behind them.
        bool needsCollision(btBroadphaseProxy* proxy) const override {
            const auto* object = static_cast<const btCollisionObject*>(proxy->m_clientObject);
            const BodyRecord* r = object ? recordOf(object) : nullptr;
            if (!r || !r->collider) {
                return false;
            }
            if ((filter->ignore && r->object == filter->ignore) ||
                (filter->ignoreToo && r->object == filter->ignoreToo)) {
                return false;
            }
            return filter->hitTriggers || !r->trigger;
        }
    };
    const btVector3 from = bullet::toBt(origin);
    const btVector3 to = bullet::toBt(origin + dir * reach);
    Closest callback(from, to);
    callback.filter = &filter;
    btSphereShape sphere(radius);
    btTransform start;
    start.setIdentity();
    start.setOrigin(from);
    btTransform end;
    end.setIdentity();
    end.setOrigin(to);
    impl_->world.convexSweepTest(&sphere, start, end, callback);

    const BodyRecord* r = callback.hasHit() ? recordOf(callback.m_hitCollisionObject) : nullptr;
    if (!r || !r->collider) {
        return false;
    }
    // How far the sphere's centre travels, not the distance to hit.point: a radius of 0.5 moving
    // straight at a wall 10 away gives about 9.5.
    hit.distance = callback.m_closestHitFraction * reach;
    hit.point = bullet::toGlm(callback.m_hitPointWorld);
    glm::vec3 normal = bullet::toGlm(callback.m_hitNormalWorld);
    // A normal of almost no length cannot be normalised, so the direction back along the sweep
    // takes its place.
    if (glm::dot(normal, normal) < 1e-12f) {
        normal = -dir;
    }
    normal = glm::normalize(normal);
    // Bullet gives the normal of whichever side it computed from: make it face the sphere.
    if (glm::dot(normal, dir) > 0.0f) {
        normal = -normal;
    }
    hit.normal = normal;
    hit.collider = r->collider;
    hit.rigidbody = r->rigidbody;
    hit.transform = r->transform;
    return true;
}

// --- Physics -----------------------------------------------------------------------------------

std::vector<Collider*> Physics::overlapSphere(glm::vec3 center, float radius) {
    std::vector<Collider*> out;
    PhysicsWorld::instance().overlapSphere(center, radius, out);
    return out;
}

// Clears the caller's vector but keeps its capacity, so repeated calls allocate only when a list
// has to grow.
std::size_t Physics::overlapSphereNonAlloc(glm::vec3 center, float radius, std::vector<Collider*>& results) {
    return PhysicsWorld::instance().overlapSphere(center, radius, results);
}

bool Physics::raycast(glm::vec3 origin, glm::vec3 direction, RaycastHit& hit, float maxDistance) {
    return PhysicsWorld::instance().raycast(origin, direction, hit, maxDistance);
}

bool Physics::sphereCast(glm::vec3 origin, float radius, glm::vec3 direction, RaycastHit& hit,
                         float maxDistance, const SphereCastFilter& filter) {
    return PhysicsWorld::instance().sphereCast(origin, radius, direction, hit, maxDistance, filter);
}

glm::vec3 Physics::gravity() {
    return PhysicsWorld::instance().gravity();
}
void Physics::setGravity(glm::vec3 gravity) {
    PhysicsWorld::instance().setGravity(gravity);
}
void Physics::syncTransforms() {
    PhysicsWorld::instance().syncTransforms();
}

} // namespace engine

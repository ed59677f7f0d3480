// One physics frame of the engine (a world tick of one fixed step: transform sync, Bullet's step,
// pose write-back, contact and trigger bookkeeping and callbacks) against Bullet alone stepping
// the same bodies. The ratio engine / Bullet is the physics layer's overhead.
#include <cmath>
#include <memory>
#include <vector>

#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"

namespace {

// Seconds per frame on both sides; the ratio is fair only while both step by the same amount.
constexpr float STEP = 0.02f;
constexpr float ARENA = 12.0f; // half width of the walled playfield
constexpr float RADIUS = 0.4f;

// The size is the full edge length; Bullet's box shape takes half of it.
struct Wall {
    glm::vec3 position;
    glm::vec3 size;
};

// A floor and four walls, each 1 thick and centred 0.5 outside the arena, so the floor's top lies
// at y = 0 and the inner faces at 12 from the centre. The extra 2 in length closes the corners.
std::vector<Wall> walls() {
    return {{{0, -0.5f, 0}, {2 * ARENA + 2, 1, 2 * ARENA + 2}},
            {{ARENA + 0.5f, 1, 0}, {1, 2, 2 * ARENA + 2}},
            {{-ARENA - 0.5f, 1, 0}, {1, 2, 2 * ARENA + 2}},
            {{0, 1, ARENA + 0.5f}, {2 * ARENA + 2, 2, 1}},
            {{0, 1, -ARENA - 0.5f}, {2 * ARENA + 2, 2, 1}}};
}

// Animals on a grid with a spread of velocities; frictionless and bouncy so that they keep
// moving and meeting for as long as the benchmark runs.
glm::vec3 animalPosition(int i, int n) {
    // The smallest square grid that holds n: for 20 animals the side is 5 and the spacing 22 / 5 =
    // 4.4. For 300 it is 18 and about 1.22, still more than the diameter of 0.8, so no two animals
    // start overlapping.
    int side = static_cast<int>(std::ceil(std::sqrt(static_cast<float>(n))));
    float spacing = (2 * ARENA - 2) / static_cast<float>(side);
    // With n = 20, animal 7 falls in column 2, row 1: x = -11 + 4.4 * 2.5 = 0 and z = -11 + 4.4 *
    // 1.5 = -4.4. A height of RADIUS sets the sphere just on the floor.
    return {-ARENA + 1 + spacing * (static_cast<float>(i % side) + 0.5f), RADIUS,
            -ARENA + 1 + spacing * (static_cast<float>(i / side) + 0.5f)};
}
// Depends on the index alone, so animal i starts with the same velocity in both benchmarks and in
// each run; neither component exceeds 8.
glm::vec3 animalVelocity(int i) {
    return {std::sin(i * 1.7f) * 8.0f, 0, std::cos(i * 2.3f) * 8.0f};
}

// Hears every contact, as the game's animals do.
class Listener : public engine::Component {
public:
    // One total shared by all listeners, so it carries over between runs until it is set back to
    // zero.
    static inline long heard = 0;

protected:
    void onCollisionEnter(const engine::Collision&) override { ++heard; }
    void onTriggerEnter(engine::Collider&) override { ++heard; }
};

void BM_EngineFrame(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    engine::log::setConsole(false);
    // The world is global and the library may call this function several times, so each call must
    // start from an empty one.
    engine::World::reset();
    for (const Wall& w : walls()) {
        auto& o = engine::createObject("Wall");
        o.transform().setPosition(w.position);
        auto& box = o.addComponent<engine::BoxCollider>();
        box.setSize(w.size);
        box.setFriction(0.0f);
        box.setBounciness(1.0f);
    }
    for (int i = 0; i < n; ++i) {
        auto& o = engine::createObject("Animal");
        o.setTag("MergeObject");
        o.transform().setPosition(animalPosition(i, n));
        auto& sphere = o.addComponent<engine::SphereCollider>();
        sphere.setRadius(RADIUS);
        sphere.setFriction(0.0f);
        sphere.setBounciness(1.0f);
        auto& rb = o.addComponent<engine::Rigidbody>();
        // Keeps the spheres in one plane and stops them turning; the linear and angular factors do
        // the same in the Bullet scene.
        rb.setConstraints(engine::RigidbodyConstraints::FreezePositionY |
                          engine::RigidbodyConstraints::FreezeRotation);
        rb.setVelocity(animalVelocity(i));
        o.addComponent<Listener>();
    }
    // Two simulated seconds outside the timing, so that the opening grid has broken up before
    // measuring; the other benchmark runs the same number.
    for (int i = 0; i < 100; ++i) {
        engine::world().tick(STEP);
    }
    // Drops the callbacks of the warm-up, since the counter below is divided by the measured
    // iterations only.
    Listener::heard = 0;
    double manifolds = 0;
    btDispatcher& dispatcher = *engine::PhysicsWorld::instance().bulletWorld().getDispatcher();
    for (auto _ : state) {
        engine::world().tick(STEP);
        // Summed here and averaged per iteration later. A manifold belongs to a pair Bullet is
        // tracking and may hold no contact points, so this is not a count of hits.
        manifolds += dispatcher.getNumManifolds();
    }
    // How busy the scene was, to compare like with like.
    state.counters["manifolds"] = benchmark::Counter(manifolds, benchmark::Counter::kAvgIterations);
    state.counters["callbacks"] =
        benchmark::Counter(static_cast<double>(Listener::heard), benchmark::Counter::kAvgIterations);
    engine::World::reset();
}

void BM_BulletAlone(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    // The world keeps pointers to these four parts, so they are declared before it and outlive it.
    btDefaultCollisionConfiguration configuration;
    btCollisionDispatcher dispatcher(&configuration);
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world(&dispatcher, &broadphase, &solver, &configuration);
    world.setGravity(btVector3(0, -9.81f, 0));
    // Takes the engine's own world settings, so that a difference in configuration does not show
    // up as overhead.
    engine::PhysicsWorld::configureBulletWorld(world);

    // Bullet objects only point to their shapes, so the shapes are owned here, and declared first
    // so that they are destroyed after the objects.
    std::vector<std::unique_ptr<btCollisionShape>> shapes;
    std::vector<std::unique_ptr<btCollisionObject>> objects;
    for (const Wall& w : walls()) {
        // Half extents: the 26 by 1 by 26 floor becomes 13, 0.5, 13.
        auto shape = std::make_unique<btBoxShape>(btVector3(w.size.x, w.size.y, w.size.z) * 0.5f);
        auto o = std::make_unique<btCollisionObject>();
        o->setCollisionShape(shape.get());
        o->getWorldTransform().setOrigin(btVector3(w.position.x, w.position.y, w.position.z));
        o->setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT);
        o->setActivationState(ISLAND_SLEEPING);
        o->setFriction(0.0f);
        o->setRestitution(1.0f);
        // Walls meet everything except other static objects, which spares the tests where walls
        // touch at the corners.
        world.addCollisionObject(o.get(), btBroadphaseProxy::StaticFilter,
                                 btBroadphaseProxy::AllFilter ^ btBroadphaseProxy::StaticFilter);
        shapes.push_back(std::move(shape));
        objects.push_back(std::move(o));
    }
    for (int i = 0; i < n; ++i) {
        auto shape = std::make_unique<btSphereShape>(RADIUS);
        btVector3 inertia;
        shape->calculateLocalInertia(1.0f, inertia);
        btRigidBody::btRigidBodyConstructionInfo info(1.0f, nullptr, shape.get(), inertia);
        glm::vec3 p = animalPosition(i, n);
        info.m_startWorldTransform.setIdentity();
        info.m_startWorldTransform.setOrigin(btVector3(p.x, p.y, p.z));
        auto body = std::make_unique<btRigidBody>(info);
        body->setFriction(0.0f);
        body->setRestitution(1.0f);
        body->setSleepingThresholds(0.1f, 0.1f);
        // Without a vertical factor gravity cannot move the body, so it stays at its starting
        // height.
        body->setLinearFactor(btVector3(1, 0, 1));
        body->setAngularFactor(btVector3(0, 0, 0));
        glm::vec3 v = animalVelocity(i);
        body->setLinearVelocity(btVector3(v.x, v.y, v.z));
        world.addRigidBody(body.get());
        shapes.push_back(std::move(shape));
        objects.push_back(std::move(body));
    }
    for (int i = 0; i < 100; ++i) {
        // With zero substeps Bullet makes exactly one step of the given length, with no
        // accumulator or interpolation.
        world.stepSimulation(STEP, 0, STEP);
    }
    double manifolds = 0;
    for (auto _ : state) {
        world.stepSimulation(STEP, 0, STEP);
        manifolds += dispatcher.getNumManifolds();
    }
    state.counters["manifolds"] = benchmark::Counter(manifolds, benchmark::Counter::kAvgIterations);
    // Shapes and objects are destroyed before the world, being declared after it, so everything
    // must be taken out of it first.
    for (auto& o : objects) {
        // The upcast gives null for the walls, which are plain collision objects and leave by the
        // other call.
        if (auto* rb = btRigidBody::upcast(o.get())) {
            world.removeRigidBody(rb);
        } else {
            world.removeCollisionObject(o.get());
        }
    }
}

} // namespace

// The same sizes on both sides, so that each engine figure has a Bullet figure to be divided by.
BENCHMARK(BM_BulletAlone)->Arg(20)->Arg(100)->Arg(300);
BENCHMARK(BM_EngineFrame)->Arg(20)->Arg(100)->Arg(300);
BENCHMARK_MAIN();

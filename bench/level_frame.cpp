// The whole headless frame of the level scene (engine, game code and physics: input, the fixed
// step with the timer and Bullet, contacts and the game's handlers, updates of every component,
// routines, end of frame) with N animals on the playfield, against Bullet alone stepping the
// same bodies: a plain btDiscreteDynamicsWorld holding copies of the scene's own Bullet bodies
// (shapes, poses, velocities, materials, damping, constraints) taken at the same moment.
//
// The plain world is stock Bullet; the engine's own steps a little less (spheres against boxes
// by the closed-form test, sleeping bodies not integrated), so the ratio can fall below 1 where
// that saves more than the rest of the frame costs. For the engine's and the game's share alone,
// count instructions outside btDiscreteDynamicsWorld::stepSimulation in measuredFrame (see there).
//
// Two states of the playfield:
//   Moving   the animals (eggs and hatchlings, so half of them shine as goal animals of level 0)
//            rush about and collide all the time. To keep that going for as long as the
//            benchmark runs, every surface is made perfectly bouncy and slippery, the animals
//            lose no speed to drag, and their speed is held between 3 and 8 m/s before each step
//            (on the plain world too); the obstacles and the water destroy nothing, so that the
//            count stays N. Hits on the fences and the water make their hit effects as in play.
//            Collision detection is the game's own (discrete): bench/README.md says why that
//            matters to the ratio.
//   Resting  the same animals with the game's own tuning, come to rest: a level between kicks.
//
// Each frame is one fixed step of 0.02 s (World::tick(0.02)), so one frame pays for exactly one
// Bullet step. Counters: allocs (operator new calls per frame, steady state), contacts (Bullet
// manifolds per step), animals and on_field (how many of them are inside the fences at the end),
// and for the engine the game's events per frame.
#include "bench/LevelBenchScene.h"

#include "content/kit/Playfield.h"
#include "tests/allocation_counter/AllocationCounter.h"

#include "Scripts/GameItems/MergeObject.h"
#include "Scripts/GameItems/Obstacle.h"
#include "Scripts/GameSystem/GameDataManager.h"
#include "Scripts/GameSystem/Level/LevelManager.h"
#include "Scripts/MergeObjectProvider.h"
#include "Scripts/Ui/Widgets/LevelTimer.h"

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/platform/Files.h"
#include "engine/platform/Input.h"
#include "engine/platform/SettingsStore.h"

#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>

#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <new>
#include <vector>

namespace {

using level_bench::State;

constexpr float STEP = 0.02f;
constexpr int WARM_UP_FRAMES = 150; // 3 s: the layout is placed, resting animals fall asleep

// The real level scene (level 0) with n animals of the layout's kind on the field.
class Playfield {
public:
    Playfield(int n, State state) { level_bench::fillLevelScene(n, state, STEP, WARM_UP_FRAMES); }
    static std::size_t animalCount() { return level_bench::animalCount(); }

private:
    level_bench::BenchWorld world_{"barnfling-bench"};
};

// Bullet alone: a world of its own with copies of the scene's Bullet bodies as they are now.
// Shapes are shared (Bullet shapes hold no state); everything else is copied.
class BulletCopy {
public:
    explicit BulletCopy(State state) : world_(&dispatcher_, &broadphase_, &solver_, &configuration_) {
        if (state == State::Moving) {
            world_.setInternalTickCallback(&keepMoving, nullptr, true);
        }
        btDiscreteDynamicsWorld& source = engine::PhysicsWorld::instance().bulletWorld();
        world_.setGravity(source.getGravity());
        engine::PhysicsWorld::configureBulletWorld(world_);
        const btCollisionObjectArray& objects = source.getCollisionObjectArray();
        for (int i = 0; i < objects.size(); ++i) {
            const btCollisionObject* from = objects[i];
            const btBroadphaseProxy* proxy = from->getBroadphaseHandle();
            if (const btRigidBody* body = btRigidBody::upcast(from)) {
                const btScalar mass = body->getInvMass() > 0 ? 1 / body->getInvMass() : 0;
                btRigidBody::btRigidBodyConstructionInfo info(
                    mass, nullptr, const_cast<btCollisionShape*>(body->getCollisionShape()),
                    body->getLocalInertia());
                info.m_startWorldTransform = body->getWorldTransform();
                auto copy = std::make_unique<btRigidBody>(info);
                copy->setCollisionFlags(body->getCollisionFlags());
                copy->setFriction(body->getFriction());
                copy->setRestitution(body->getRestitution());
                copy->setDamping(body->getLinearDamping(), body->getAngularDamping());
                copy->setLinearFactor(body->getLinearFactor());
                copy->setAngularFactor(body->getAngularFactor());
                copy->setSleepingThresholds(body->getLinearSleepingThreshold(),
                                            body->getAngularSleepingThreshold());
                copy->setCcdMotionThreshold(body->getCcdMotionThreshold());
                copy->setCcdSweptSphereRadius(body->getCcdSweptSphereRadius());
                world_.addRigidBody(copy.get(), proxy->m_collisionFilterGroup, proxy->m_collisionFilterMask);
                copy->setGravity(body->getGravity());
                copy->setLinearVelocity(body->getLinearVelocity());
                copy->setAngularVelocity(body->getAngularVelocity());
                copy->forceActivationState(body->getActivationState());
                copy->setDeactivationTime(body->getDeactivationTime());
                objects_.push_back(std::move(copy));
            } else {
                auto copy = std::make_unique<btCollisionObject>();
                copy->setCollisionShape(const_cast<btCollisionShape*>(from->getCollisionShape()));
                copy->setWorldTransform(from->getWorldTransform());
                copy->setCollisionFlags(from->getCollisionFlags());
                copy->setFriction(from->getFriction());
                copy->setRestitution(from->getRestitution());
                copy->forceActivationState(from->getActivationState());
                world_.addCollisionObject(copy.get(), proxy->m_collisionFilterGroup,
                                          proxy->m_collisionFilterMask);
                objects_.push_back(std::move(copy));
            }
        }
    }
    ~BulletCopy() {
        for (auto& o : objects_) {
            if (auto* body = btRigidBody::upcast(o.get())) {
                world_.removeRigidBody(body);
            } else {
                world_.removeCollisionObject(o.get());
            }
        }
    }
    BulletCopy(const BulletCopy&) = delete;
    BulletCopy& operator=(const BulletCopy&) = delete;

    void step() { world_.stepSimulation(STEP, 0, STEP); }
    int manifolds() { return dispatcher_.getNumManifolds(); }

private:
    // The bench's speed keeper of the moving state, as the scene's KeepMoving does it.
    static void keepMoving(btDynamicsWorld* world, btScalar) {
        const btCollisionObjectArray& objects = world->getCollisionObjectArray();
        for (int i = 0; i < objects.size(); ++i) {
            btRigidBody* body = btRigidBody::upcast(objects[i]);
            if (body && !body->isStaticOrKinematicObject()) {
                const btVector3& v = body->getLinearVelocity();
                const glm::vec3 kept = level_bench::keptSpeed({v.x(), v.y(), v.z()});
                body->setLinearVelocity({kept.x, kept.y, kept.z});
            }
        }
    }

    btDefaultCollisionConfiguration configuration_;
    btCollisionDispatcher dispatcher_{&configuration_};
    btDbvtBroadphase broadphase_;
    btSequentialImpulseConstraintSolver solver_;
    btDiscreteDynamicsWorld world_;
    std::vector<std::unique_ptr<btCollisionObject>> objects_;
};

void report(benchmark::State& state, double manifolds, long allocs) {
    state.counters["contacts"] = benchmark::Counter(manifolds, benchmark::Counter::kAvgIterations);
    state.counters["allocs"] =
        benchmark::Counter(static_cast<double>(allocs), benchmark::Counter::kAvgIterations);
}

// One measured frame; kept out of line so that a profiler can collect this alone
// (valgrind --tool=callgrind --toggle-collect='*measuredFrame*').
[[gnu::noinline]] void measuredFrame() {
    engine::world().tick(STEP);
}

void BM_LevelFrame(benchmark::State& state, State playfieldState) {
    Playfield playfield(static_cast<int>(state.range(0)), playfieldState);
    btDispatcher& dispatcher = *engine::PhysicsWorld::instance().bulletWorld().getDispatcher();
    double manifolds = 0;
    const long before = testing_support::allocationCount();
    for (auto _ : state) {
        measuredFrame();
        manifolds += dispatcher.getNumManifolds();
    }
    const long allocs = testing_support::allocationCount() - before;
    if (!level_bench::stillPlaying()) {
        state.SkipWithError("the level paused itself (a window opened): no figure for a still game");
        return;
    }
    report(state, manifolds, allocs);
    state.counters["animals"] = static_cast<double>(Playfield::animalCount());
    // The animals inside the fences at the end: the field the figure is for (below `animals`
    // when some were thrown out).
    state.counters["on_field"] = static_cast<double>(level_bench::animalsOnField());
}

void BM_BulletAlone(benchmark::State& state, State playfieldState) {
    Playfield playfield(static_cast<int>(state.range(0)), playfieldState);
    BulletCopy bullet(playfieldState);
    double manifolds = 0;
    const long before = testing_support::allocationCount();
    for (auto _ : state) {
        bullet.step();
        manifolds += bullet.manifolds();
    }
    const long allocs = testing_support::allocationCount() - before;
    report(state, manifolds, allocs);
}

} // namespace

// Both sides run the same number of frames from the same moment, so that they go through the
// same stretch of play (the moving field slowly calms down as slow contacts stop bouncing).
constexpr int FRAMES = 500;
constexpr int REPETITIONS = 7;

// At 20, 100 and as many animals as the field holds inside its fences (measured first).
void registerBenchmarks(int capacity) {
    struct Case {
        const char* name;
        void (*fn)(benchmark::State&, State);
        State state;
    };
    const Case cases[] = {{"BM_BulletAlone/Moving", &BM_BulletAlone, State::Moving},
                          {"BM_LevelFrame/Moving", &BM_LevelFrame, State::Moving},
                          {"BM_BulletAlone/Resting", &BM_BulletAlone, State::Resting},
                          {"BM_LevelFrame/Resting", &BM_LevelFrame, State::Resting}};
    for (const Case& c : cases) {
        benchmark::RegisterBenchmark(c.name, c.fn, c.state)
            ->Arg(20)
            ->Arg(100)
            ->Arg(capacity)
            ->Iterations(FRAMES)
            ->Repetitions(REPETITIONS)
            ->ReportAggregatesOnly(true);
    }
}

// Interleaves the repetitions of the benchmarks at random (unless the command line says
// otherwise), so that both sides of a ratio meet the same load of a shared machine.
int main(int argc, char** argv) {
    static char interleave[] = "--benchmark_enable_random_interleaving=true";
    std::vector<char*> args(argv, argv + argc);
    args.insert(args.begin() + 1, interleave);
    int count = static_cast<int>(args.size());
    benchmark::Initialize(&count, args.data());
    if (benchmark::ReportUnrecognizedArguments(count, args.data())) {
        return 1;
    }
    const level_bench::Capacity capacity = level_bench::fieldCapacity(STEP, WARM_UP_FRAMES + FRAMES);
    std::printf("field capacity: %d animals inside the fences of %d placed apart\n", capacity.onField,
                capacity.placed);
    registerBenchmarks(capacity.onField);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

// The whole headless frame of the level scene (engine, game code and physics: input, the fixed
// step with the timer and Bullet, contacts and the game's handlers, updates of every component,
// routines, end of frame) with N animals on the playfield, against Bullet alone stepping the
// same bodies: a plain btDiscreteDynamicsWorld holding copies of the scene's own Bullet bodies
// (shapes, poses, velocities, materials, damping, constraints) taken at the same moment.
//
// Two states of the playfield:
//   Moving   the animals (eggs and hatchlings, so half of them shine as goal animals of level 0)
//            rush about and collide all the time. To keep that going for as long as the
//            benchmark runs, every surface is made perfectly bouncy and slippery and the animals
//            lose no speed to drag; the obstacles and the water destroy nothing, so that the
//            count stays N. Hits on the fences and the water make their hit effects as in play.
//   Resting  the same animals with the game's own tuning, come to rest: a level between kicks.
//
// Each frame is one fixed step of 0.02 s (World::tick(0.02)), so one frame pays for exactly one
// Bullet step. Counters: allocs (operator new calls per frame, steady state), contacts (Bullet
// manifolds per step), and for the engine the game's events per frame.
#include "content/Content.h"
#include "tests/allocation_counter/AllocationCounter.h"
#include "content/ContentParts.h"
#include "content/Playfield.h"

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
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <new>
#include <vector>


namespace {

namespace pf = content::playfield;
using GameSystem::MergeObjectLevel;

constexpr float STEP = 0.02f;
constexpr int WARM_UP_FRAMES = 150; // 3 s: the layout is placed, resting animals fall asleep

enum class State { Moving, Resting };

// N spots on a grid over the dry field, clear of the launcher's gate and of level 0's haystacks.
std::vector<glm::vec3> spots(int n) {
    std::vector<glm::vec3> out;
    for (float spacing = 1.2f; static_cast<int>(out.size()) < n; spacing *= 0.97f) {
        out.clear();
        for (float z = -pf::HALF_DEPTH + 0.5f; z < pf::WATER_NEAR_Z - 0.5f; z += spacing) {
            for (float x = -pf::HALF_WIDTH + 0.5f; x < pf::HALF_WIDTH - 0.4f; x += spacing) {
                const glm::vec3 p{x, pf::PLAY_HEIGHT, z};
                const bool gate = glm::distance(p, pf::LAUNCHER_POSITION) < pf::CLEANING_RANGE;
                const bool hay = std::abs(std::abs(x) - 3.5f) < 1.3f && std::abs(z - 3.f) < 1.f;
                if (!gate && !hay) {
                    out.push_back(p);
                }
            }
        }
    }
    out.resize(static_cast<std::size_t>(n));
    return out;
}

// The real level scene (level 0) with n animals of the layout's kind on the field.
class Playfield {
public:
    Playfield(int n, State state) {
        engine::log::setConsole(false);
        dir_ = std::filesystem::temp_directory_path() / ("barnfling-bench-" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir_);
        engine::paths::setDataDir((dir_ / "data").string());
        engine::paths::setConfigDir((dir_ / "config").string());
        engine::SettingsStore::resetInstance();
        GameSystem::GameDataManager::discardInstance();
        engine::Input::reset();
        engine::World::reset();
        engine::Random::seed(5);
        registerContent();
        GameSystem::GameDataManager::getInstance().enableLevel(0);
        engine::world().loadSceneNow(content::paths::LEVEL_SCENE);
        for (int i = 0; i < 10; ++i) {
            engine::world().tick(STEP); // the layout comes 0.1 s in
        }
        // The timer must not run out while the benchmark runs; it keeps counting.
        Ui::Widgets::LevelTimer::getInstance()->levelTimeLeft.setValue(1e9f);

        // Exactly n animals besides the one waiting at the launcher: the layout's own go.
        for (GameItems::MergeObject* m : engine::findObjectsOfType<GameItems::MergeObject>()) {
            if (!m->isAtSpawner) {
                engine::destroy(m->sceneObject());
            }
        }
        engine::world().tick(STEP);

        auto provider = MergeObjectProvider::getInstance();
        engine::SceneObject& parent = GameSystem::Level::LevelManager::getInstance()->sceneObject();
        int i = 0;
        for (const glm::vec3& p : spots(n)) {
            const auto kind = i % 2 ? MergeObjectLevel::hatchling : MergeObjectLevel::egg;
            engine::SceneObject& o = engine::instantiate(*provider->getObjectPrefabOfLevel(kind), p,
                                                         glm::quat(1.f, 0.f, 0.f, 0.f), &parent);
            // Out of play: they collide and meet obstacles but do not merge, so the count stays.
            auto& body = *o.getComponent<engine::Rigidbody>();
            body.setIsKinematic(false);
            if (state == State::Moving) {
                const float a = static_cast<float>(i) * 2.39996f;
                body.setVelocity(glm::vec3(std::sin(a), 0.f, std::cos(a)) *
                                 (4.f + static_cast<float>(i % 5)));
            }
            ++i;
        }
        if (state == State::Moving) {
            for (engine::Collider* c : engine::findObjectsOfType<engine::Collider>()) {
                c->setBounciness(1.f);
                c->setFriction(0.f);
            }
            for (engine::Rigidbody* b : engine::findObjectsOfType<engine::Rigidbody>()) {
                b->setDrag(0.f);
                b->setAngularDrag(0.f);
            }
        }
        for (GameItems::Obstacle* o : engine::findObjectsOfType<GameItems::Obstacle>()) {
            o->destroysMergeObjects.clear();
        }
        for (int f = 0; f < WARM_UP_FRAMES; ++f) {
            engine::world().tick(STEP);
        }
    }
    ~Playfield() {
        engine::World::reset();
        engine::SettingsStore::resetInstance();
        GameSystem::GameDataManager::discardInstance();
        engine::paths::setDataDir("");
        engine::paths::setConfigDir("");
        std::filesystem::remove_all(dir_);
    }
    Playfield(const Playfield&) = delete;
    Playfield& operator=(const Playfield&) = delete;

    static std::size_t animalCount() { return engine::findObjectsOfType<GameItems::MergeObject>().size(); }

private:
    std::filesystem::path dir_;
};

// Bullet alone: a world of its own with copies of the scene's Bullet bodies as they are now.
// Shapes are shared (Bullet shapes hold no state); everything else is copied.
class BulletCopy {
public:
    BulletCopy() : world_(&dispatcher_, &broadphase_, &solver_, &configuration_) {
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
    report(state, manifolds, allocs);
    state.counters["animals"] = static_cast<double>(Playfield::animalCount());
}

void BM_BulletAlone(benchmark::State& state, State playfieldState) {
    Playfield playfield(static_cast<int>(state.range(0)), playfieldState);
    BulletCopy bullet;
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
#define LEVEL_BENCHMARK(fn, name, state)                                                                     \
    BENCHMARK_CAPTURE(fn, name, state)                                                                       \
        ->Arg(20)                                                                                            \
        ->Arg(100)                                                                                           \
        ->Arg(300)                                                                                           \
        ->Iterations(FRAMES)                                                                                 \
        ->Repetitions(REPETITIONS)                                                                           \
        ->ReportAggregatesOnly(true)
LEVEL_BENCHMARK(BM_BulletAlone, Moving, State::Moving);
LEVEL_BENCHMARK(BM_LevelFrame, Moving, State::Moving);
LEVEL_BENCHMARK(BM_BulletAlone, Resting, State::Resting);
LEVEL_BENCHMARK(BM_LevelFrame, Resting, State::Resting);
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
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

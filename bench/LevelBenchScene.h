#pragma once

// The level scene (level 0) filled with n animals for the frame benchmarks, headless or in a
// window. Moving: every surface bouncy and slippery and no drag, so the animals keep rushing
// about; Resting: the game's own tuning, come to rest. Nothing destroys them and they do not
// merge, so the count stays n.

#include "content/Content.h"
#include "content/kit/Playfield.h"

#include "Scripts/GameItems/LauncherController.h"
#include "Scripts/GameItems/MergeObject.h"
#include "Scripts/GameItems/Obstacle.h"
#include "Scripts/GameSystem/GameDataManager.h"
#include "Scripts/GameSystem/Level/LevelManager.h"
#include "Scripts/GameSystem/SceneNames.h"
#include "Scripts/MergeObjectProvider.h"
#include "Scripts/Ui/Widgets/LevelTimer.h"

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/platform/Files.h"
#include "engine/platform/Input.h"
#include "engine/platform/SettingsStore.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <limits>
#include <stdexcept>
#include <string>
#include <system_error>
#include <vector>

#include <unistd.h>

namespace level_bench {

enum class State { Moving, Resting };

struct Spot {
    glm::vec3 position;
    GameSystem::MergeObjectLevel kind;
};

// The animals placed are eggs and hatchlings; no two may start touching, or Bullet pushes them
// apart so hard that they fly over the fences.
constexpr float EGG_RADIUS = 0.30f;
constexpr float HATCHLING_RADIUS = 0.36f;
constexpr float START_GAP = 0.04f;

inline bool onDryField(glm::vec3 p) {
    namespace pf = content::playfield;
    const bool gate = glm::distance(p, pf::LAUNCHER_POSITION) < pf::CLEANING_RANGE;
    const bool hay = std::abs(std::abs(p.x) - 3.5f) < 1.3f && std::abs(p.z - 3.f) < 1.f;
    return !gate && !hay;
}

// Asks spots() for as many as the densest grid holds.
constexpr int EVERY_SPOT = std::numeric_limits<int>::max();

// N spots over the dry field, clear of the launcher's gate and of level 0's haystacks, eggs and
// hatchlings by turns on a square grid as wide as n allows. Where a square grid of hatchling
// spacing holds too few, a hexagonal one at egg-to-hatchling spacing does, with no two
// hatchlings side by side. std::runtime_error when n cannot be placed apart; EVERY_SPOT gives
// the densest grid whole.
inline std::vector<Spot> spots(int n) {
    namespace pf = content::playfield;
    using GameSystem::MergeObjectLevel;
    std::vector<Spot> out;
    for (float spacing = 1.2f; spacing >= 2.f * HATCHLING_RADIUS + START_GAP; spacing *= 0.97f) {
        out.clear();
        for (float z = -pf::HALF_DEPTH + 0.5f; z < pf::WATER_NEAR_Z - 0.5f; z += spacing) {
            for (float x = -pf::HALF_WIDTH + 0.5f; x < pf::HALF_WIDTH - 0.4f; x += spacing) {
                const glm::vec3 p{x, pf::PLAY_HEIGHT, z};
                if (onDryField(p)) {
                    out.push_back({p, out.size() % 2 ? MergeObjectLevel::hatchling : MergeObjectLevel::egg});
                }
            }
        }
        if (static_cast<int>(out.size()) >= n) {
            out.resize(static_cast<std::size_t>(n));
            return out;
        }
    }
    const float margin = HATCHLING_RADIUS + START_GAP;
    for (float spacing = 2.f * HATCHLING_RADIUS + START_GAP;
         spacing >= EGG_RADIUS + HATCHLING_RADIUS + START_GAP; spacing -= 0.01f) {
        out.clear();
        int row = 0;
        for (float z = -pf::HALF_DEPTH + margin; z <= pf::WATER_NEAR_Z - margin;
             z += spacing * 0.8660254f, ++row) {
            for (float x = -pf::HALF_WIDTH + margin + (row % 2 ? spacing * 0.5f : 0.f);
                 x <= pf::HALF_WIDTH - margin; x += spacing) {
                const glm::vec3 p{x, pf::PLAY_HEIGHT, z};
                if (!onDryField(p)) {
                    continue;
                }
                bool hatchlingNear = false;
                for (const Spot& other : out) {
                    if (other.kind == MergeObjectLevel::hatchling &&
                        glm::distance(other.position, p) < 2.f * HATCHLING_RADIUS + START_GAP) {
                        hatchlingNear = true;
                        break;
                    }
                }
                out.push_back({p, hatchlingNear ? MergeObjectLevel::egg : MergeObjectLevel::hatchling});
            }
        }
        if (static_cast<int>(out.size()) >= n) {
            out.resize(static_cast<std::size_t>(n));
            return out;
        }
    }
    if (n == EVERY_SPOT) {
        return out;
    }
    throw std::runtime_error(std::to_string(n) + " animals do not fit apart on the field");
}

// Perfectly bouncy bodies in a crowd do not keep their energy in Bullet: its push out of overlaps
// adds speed, and within seconds a few animals race fast enough to leave through a fence in one
// step (while a bounciness of 0.97 brings the crowd to rest within seconds). So in the moving
// state the bench holds every animal's speed on the field between these, before each step, on
// both sides of a comparison alike (keptSpeed); below a kick's 17 m/s, 8 m/s crosses less than
// half a fence's thickness in a step.
constexpr float MIN_SPEED = 3.f;
constexpr float MAX_SPEED = 8.f;

// The velocity v is set to before a step: its horizontal part within MIN_SPEED .. MAX_SPEED (a
// body at a standstill is left so).
inline glm::vec3 keptSpeed(glm::vec3 v) {
    const float speed = std::hypot(v.x, v.z);
    if (speed <= 0.f || (speed >= MIN_SPEED && speed <= MAX_SPEED)) {
        return v;
    }
    const float scale = std::clamp(speed, MIN_SPEED, MAX_SPEED) / speed;
    return {v.x * scale, v.y, v.z * scale};
}

// Applies keptSpeed to the field's bodies at every fixed step, ahead of Bullet's.
class KeepMoving : public engine::Component {
public:
    std::vector<engine::Rigidbody*> bodies;

protected:
    void fixedUpdate() override {
        for (engine::Rigidbody* body : bodies) {
            body->setVelocity(keptSpeed(body->velocity()));
        }
    }
};

// A fresh world with data and config folders of its own and the game's content registered;
// everything is put back when it goes.
class BenchWorld {
public:
    explicit BenchWorld(const std::string& name) {
        engine::log::setConsole(false);
        dir_ = std::filesystem::temp_directory_path() / (name + "-" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir_);
        engine::paths::setDataDir((dir_ / "data").string());
        engine::paths::setConfigDir((dir_ / "config").string());
        engine::SettingsStore::resetInstance();
        GameSystem::GameDataManager::discardInstance();
        engine::Input::reset();
        engine::World::reset();
        engine::Random::seed(5);
        registerContent();
    }
    ~BenchWorld() {
        engine::World::reset();
        engine::SettingsStore::resetInstance();
        GameSystem::GameDataManager::discardInstance();
        engine::paths::setDataDir("");
        engine::paths::setConfigDir("");
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }
    BenchWorld(const BenchWorld&) = delete;
    BenchWorld& operator=(const BenchWorld&) = delete;

private:
    std::filesystem::path dir_;
};

// The spots of the field's capacity (fieldCapacity): every one of them keeps its animal inside the
// fences. Empty until measured.
inline std::vector<Spot>& capacitySpots() {
    static std::vector<Spot> kept;
    return kept;
}

// Where n animals go: the capacity's own spots when n is the measured capacity, else spots(n).
inline std::vector<Spot> spotsFor(int n) {
    if (!capacitySpots().empty() && static_cast<std::size_t>(n) == capacitySpots().size()) {
        return capacitySpots();
    }
    return spots(n);
}

// Loads the level scene and puts an animal (egg or hatchling) on each spot besides the one
// waiting at the launcher, then runs warmUpFrames frames of frameDelta. The animals placed, in
// the order of the spots.
inline std::vector<GameItems::MergeObject*> fillLevelScene(const std::vector<Spot>& placed, State state,
                                                          float frameDelta, int warmUpFrames) {
    using GameSystem::MergeObjectLevel;
    GameSystem::GameDataManager::getInstance().enableLevel(0);
    engine::world().loadSceneNow(GameSystem::SceneNames::LEVEL);
    for (float t = 0.f; t < 0.2f; t += frameDelta) {
        engine::world().tick(frameDelta); // the layout comes 0.1 s in
    }
    // The timer must not run out while the benchmark runs; it keeps counting.
    Ui::Widgets::LevelTimer::getInstance()->levelTimeLeft.setValue(1e9f);

    for (GameItems::MergeObject* m : engine::findObjectsOfType<GameItems::MergeObject>()) {
        if (!m->isAtSpawner) {
            engine::destroy(m->sceneObject());
        }
    }
    engine::world().tick(frameDelta);

    auto provider = MergeObjectProvider::getInstance();
    engine::SceneObject& parent = GameSystem::Level::LevelManager::getInstance()->sceneObject();
    std::vector<GameItems::MergeObject*> animals;
    int i = 0;
    for (const Spot& spot : placed) {
        engine::SceneObject& o = engine::instantiate(*provider->getObjectPrefabOfLevel(spot.kind),
                                                     spot.position, glm::quat(1.f, 0.f, 0.f, 0.f), &parent);
        // Not deployed: they collide and meet obstacles but do not merge.
        animals.push_back(o.getComponent<GameItems::MergeObject>());
        auto& body = *o.getComponent<engine::Rigidbody>();
        body.setIsKinematic(false);
        // The game's own collision detection (discrete, as in play): a swept body costs Bullet
        // a convex cast per step and widens its broadphase box, which the game never pays.
        if (state == State::Moving) {
            const float a = static_cast<float>(i) * 2.39996f;
            body.setVelocity(glm::vec3(std::sin(a), 0.f, std::cos(a)) * (4.f + static_cast<float>(i % 5)));
        }
        ++i;
    }
    if (state == State::Moving) {
        for (engine::Collider* c : engine::findObjectsOfType<engine::Collider>()) {
            c->setBounciness(1.f);
            c->setFriction(0.f);
        }
        auto& keeper = parent.addComponent<KeepMoving>();
        for (engine::Rigidbody* b : engine::findObjectsOfType<engine::Rigidbody>()) {
            b->setDrag(0.f);
            b->setAngularDrag(0.f);
            if (!b->isKinematic()) {
                keeper.bodies.push_back(b);
            }
        }
    }
    for (GameItems::Obstacle* o : engine::findObjectsOfType<GameItems::Obstacle>()) {
        o->destroysMergeObjects.clear();
    }
    // A crowd rushing about fouls the launcher's gate at once, and the clean-up window would
    // then pause the level for the whole run: the gate counts nobody here.
    for (GameItems::LauncherController* l : engine::findObjectsOfType<GameItems::LauncherController>()) {
        l->cleaningRange = 0.f;
    }
    for (int f = 0; f < warmUpFrames; ++f) {
        engine::world().tick(frameDelta);
    }
    return animals;
}

// n animals on the field (spotsFor).
inline void fillLevelScene(int n, State state, float frameDelta, int warmUpFrames) {
    fillLevelScene(spotsFor(n), state, frameDelta, warmUpFrames);
}

// False when the level has paused itself (a window opened): a benchmark of a still game measures
// nothing of the frame it names.
inline bool stillPlaying() {
    return engine::Time::timeScale() > 0.f;
}

inline std::size_t animalCount() {
    return engine::findObjectsOfType<GameItems::MergeObject>().size();
}

inline bool insideFences(glm::vec3 p) {
    namespace pf = content::playfield;
    return std::abs(p.x) < pf::HALF_WIDTH && std::abs(p.z) < pf::HALF_DEPTH && std::abs(p.y - pf::PLAY_HEIGHT) < 1.f;
}

// The animals still inside the fences (a benchmark whose animals fly off measures an emptier
// field than it says), the one waiting at the launcher among them.
inline std::size_t animalsOnField() {
    std::size_t count = 0;
    for (GameItems::MergeObject* m : engine::findObjectsOfType<GameItems::MergeObject>()) {
        if (insideFences(m->transform().position())) {
            ++count;
        }
    }
    return count;
}

// What the field holds, measured: as many animals as fit apart are placed and left settleFrames
// frames of frameDelta (as long as a benchmark keeps them) with the game's own tuning. Some of the densest grid meet the
// layout's obstacles or press on each other and are thrown over the fences; their spots are
// dropped and the rest placed again, until every animal placed stays inside. Those spots are
// the capacity (capacitySpots), which the frame benchmarks fill.
struct Capacity {
    int placed = 0; // as many as fit apart
    int onField = 0; // of them, as many as stay inside the fences together
};
inline Capacity fieldCapacity(float frameDelta, int settleFrames) {
    std::vector<Spot> kept = spots(EVERY_SPOT);
    const int placed = static_cast<int>(kept.size());
    for (int round = 0; round < 20; ++round) {
        BenchWorld world("barnfling-capacity");
        const std::vector<GameItems::MergeObject*> animals =
            fillLevelScene(kept, State::Resting, frameDelta, settleFrames);
        std::vector<Spot> inside;
        for (std::size_t i = 0; i < animals.size(); ++i) {
            if (insideFences(animals[i]->transform().position())) {
                inside.push_back(kept[i]);
            }
        }
        const bool settled = inside.size() == kept.size();
        kept = std::move(inside);
        if (settled) {
            break;
        }
    }
    capacitySpots() = kept;
    return {placed, static_cast<int>(kept.size())};
}

} // namespace level_bench

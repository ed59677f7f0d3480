// The frame of the windowed game: the real level scene with N animals on the playfield, ticked
// with a window attached (the frame's events, the scene with its shadows, lines and particles,
// the HUD with its texts and 3D goal previews, the swap), against the same frame headless.
//
// Each iteration runs one windowed frame and then one headless frame of the same scene (the
// window leaves the world's frame for it), so both sides meet the same stretch of play and the
// same load of a shared machine. The benchmark's time is the windowed frame (manual time, wall
// clock: the GL driver works on threads of its own); counters:
//   window_ms    windowed frame, ms
//   headless_ms  headless frame, ms
//   ratio        window_ms / headless_ms
//   fps          frames per second the windowed frame allows
//
// The window is 540x960, the game's default, without vsync. Under Xvfb the GL driver is Mesa's
// llvmpipe, so the figures are those of software rendering: a floor for a machine with a GPU.
// Without a display every benchmark is skipped with the reason.
#include "content/Content.h"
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
#include "engine/physics/Rigidbody.h"
#include "engine/platform/Files.h"
#include "engine/platform/Input.h"
#include "engine/platform/SettingsStore.h"
#include "engine/render/Window.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

namespace {

namespace pf = content::playfield;
using GameSystem::MergeObjectLevel;

constexpr float FRAME = 1.f / 60.f; // the game's frame
constexpr int WARM_UP_FRAMES = 180; // 3 s: the layout is placed, resting animals fall asleep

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

// The level scene (level 0) in a window, with n animals of level 0's kinds on the field. Moving:
// every surface bouncy and slippery and no drag, so the animals keep rushing about; nothing
// destroys them and they do not merge, so the count stays n. Resting: the game's own tuning,
// come to rest.
class WindowedPlayfield {
public:
    WindowedPlayfield(int n, State state) {
        engine::log::setConsole(false);
        dir_ =
            std::filesystem::temp_directory_path() / ("barnfling-window-bench-" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir_);
        engine::paths::setDataDir((dir_ / "data").string());
        engine::paths::setConfigDir((dir_ / "config").string());
        engine::SettingsStore::resetInstance();
        GameSystem::GameDataManager::discardInstance();
        engine::Input::reset();
        engine::World::reset();
        engine::Random::seed(5);
        registerContent();

        engine::WindowOptions options;
        options.vsync = false;
        options.beginInputFrame = true; // no scripted input step here
        window_ = std::make_unique<engine::Window>(options);
        // Before the scene, as the game does: the scene's UI then comes after the window's events.
        window_->attach();

        GameSystem::GameDataManager::getInstance().enableLevel(0);
        engine::world().loadSceneNow(content::paths::LEVEL_SCENE);
        for (int i = 0; i < 12; ++i) {
            engine::world().tick(FRAME); // the layout comes 0.1 s in
        }
        // The timer must not run out while the benchmark runs.
        Ui::Widgets::LevelTimer::getInstance()->levelTimeLeft.setValue(1e9f);
        for (GameItems::MergeObject* m : engine::findObjectsOfType<GameItems::MergeObject>()) {
            if (!m->isAtSpawner) {
                engine::destroy(m->sceneObject());
            }
        }
        engine::world().tick(FRAME);

        auto provider = MergeObjectProvider::getInstance();
        engine::SceneObject& parent = GameSystem::Level::LevelManager::getInstance()->sceneObject();
        int i = 0;
        for (const glm::vec3& p : spots(n)) {
            const auto kind = i % 2 ? MergeObjectLevel::hatchling : MergeObjectLevel::egg;
            engine::SceneObject& o = engine::instantiate(*provider->getObjectPrefabOfLevel(kind), p,
                                                         glm::quat(1.f, 0.f, 0.f, 0.f), &parent);
            // Not deployed: they collide and meet obstacles but do not merge.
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
            engine::world().tick(FRAME);
        }
    }
    ~WindowedPlayfield() {
        // The window goes before the scene it draws.
        window_.reset();
        engine::World::reset();
        engine::SettingsStore::resetInstance();
        GameSystem::GameDataManager::discardInstance();
        engine::paths::setDataDir("");
        engine::paths::setConfigDir("");
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }
    WindowedPlayfield(const WindowedPlayfield&) = delete;
    WindowedPlayfield& operator=(const WindowedPlayfield&) = delete;

    engine::Window& window() { return *window_; }
    static std::size_t animalCount() { return engine::findObjectsOfType<GameItems::MergeObject>().size(); }

private:
    std::filesystem::path dir_;
    std::unique_ptr<engine::Window> window_;
};

double secondsOf(void (*frame)()) {
    const auto start = std::chrono::steady_clock::now();
    frame();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void tick() {
    engine::world().tick(FRAME);
}

void BM_WindowFrame(benchmark::State& state, State playfieldState) {
    if (auto why = engine::Window::displayProblem()) {
        state.SkipWithError(("no display to open a window on: " + *why).c_str());
        return;
    }
    std::unique_ptr<WindowedPlayfield> playfield;
    try {
        playfield = std::make_unique<WindowedPlayfield>(static_cast<int>(state.range(0)), playfieldState);
    } catch (const engine::DisplayError& e) {
        state.SkipWithError((std::string("no window: ") + e.what()).c_str());
        return;
    }
    engine::Window& window = playfield->window();
    double windowed = 0;
    double headless = 0;
    for (auto _ : state) {
        const double w = secondsOf(&tick);
        state.SetIterationTime(w);
        windowed += w;
        window.detach();
        headless += secondsOf(&tick);
        window.attach();
    }
    const double frames = static_cast<double>(state.iterations());
    state.counters["window_ms"] = windowed / frames * 1e3;
    state.counters["headless_ms"] = headless / frames * 1e3;
    state.counters["ratio"] = headless > 0 ? windowed / headless : 0;
    state.counters["fps"] = windowed > 0 ? frames / windowed : 0;
    state.counters["animals"] = static_cast<double>(WindowedPlayfield::animalCount());
    state.SetLabel(window.glRenderer());
}

} // namespace

BENCHMARK_CAPTURE(BM_WindowFrame, Resting, State::Resting)
    ->Arg(20)
    ->Arg(100)
    ->Iterations(300)
    ->Repetitions(3)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_WindowFrame, Moving, State::Moving)
    ->Arg(100)
    ->Iterations(300)
    ->Repetitions(3)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();

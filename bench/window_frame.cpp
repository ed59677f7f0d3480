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
//   draw_calls   the scene's draw calls per frame (shadow pass, meshes, lines, particles, 3D
//                previews in the HUD; the HUD's flat images and texts not counted)
//   triangles    the triangles of those draw calls per frame
//   shadow_passes  share of frames that redrew the shadow map (0 when nothing moves)
//   scene_kept   share of frames whose meshes were copied from the picture kept of the last
//                still frame (1 when nothing moves; their draw calls and triangles are then 0)
//
// The window is 540x960, the game's default, without vsync. Under Xvfb the GL driver is Mesa's
// llvmpipe, so the figures are those of software rendering: a floor for a machine with a GPU.
// Without a display every benchmark is skipped with the reason.
#include "bench/LevelBenchScene.h"

#include "content/kit/Playfield.h"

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
#include "engine/render/SceneRenderer.h"
#include "engine/render/Window.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

namespace {

using level_bench::State;

constexpr float FRAME = 1.f / 60.f; // the game's frame
constexpr int WARM_UP_FRAMES = 180; // 3 s: the layout is placed, resting animals fall asleep
constexpr int FRAMES = 300;

// The level scene (level 0) in a window, with n animals of level 0's kinds on the field (see
// LevelBenchScene.h for the moving and resting states).
class WindowedPlayfield {
public:
    WindowedPlayfield(int n, State state) {
        engine::WindowOptions options;
        options.vsync = false;
        options.beginInputFrame = true; // no scripted input step here
        window_ = std::make_unique<engine::Window>(options);
        // Before the scene, as the game does: the scene's UI then comes after the window's events.
        window_->attach();
        level_bench::fillLevelScene(n, state, FRAME, WARM_UP_FRAMES);
    }
    // The window goes before the scene it draws, and both before the world.
    ~WindowedPlayfield() { window_.reset(); }
    WindowedPlayfield(const WindowedPlayfield&) = delete;
    WindowedPlayfield& operator=(const WindowedPlayfield&) = delete;

    engine::Window& window() { return *window_; }
    static std::size_t animalCount() { return level_bench::animalCount(); }

private:
    level_bench::BenchWorld world_{"barnfling-window-bench"};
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
    double drawCalls = 0;
    double triangles = 0;
    double shadowPasses = 0;
    double kept = 0;
    for (auto _ : state) {
        const double w = secondsOf(&tick);
        state.SetIterationTime(w);
        windowed += w;
        const engine::SceneRenderer::Stats& drawn = window.sceneRenderer().stats();
        drawCalls += drawn.drawCalls;
        triangles += drawn.triangles;
        shadowPasses += drawn.shadowPass ? 1 : 0;
        kept += drawn.keptScene ? 1 : 0;
        window.detach();
        headless += secondsOf(&tick);
        window.attach();
    }
    if (!level_bench::stillPlaying()) {
        state.SkipWithError("the level paused itself (a window opened): no figure for a still game");
        return;
    }
    const double frames = static_cast<double>(state.iterations());
    state.counters["window_ms"] = windowed / frames * 1e3;
    state.counters["headless_ms"] = headless / frames * 1e3;
    state.counters["ratio"] = headless > 0 ? windowed / headless : 0;
    state.counters["fps"] = windowed > 0 ? frames / windowed : 0;
    state.counters["draw_calls"] = drawCalls / frames;
    state.counters["triangles"] = triangles / frames;
    state.counters["shadow_passes"] = shadowPasses / frames;
    state.counters["scene_kept"] = kept / frames;
    state.counters["animals"] = static_cast<double>(WindowedPlayfield::animalCount());
    state.counters["on_field"] = static_cast<double>(level_bench::animalsOnField());
    state.SetLabel(window.glRenderer());
}

} // namespace

// At 20, 100 and as many animals as the field holds inside its fences (measured first); at
// rest also with none, the frame's fixed cost.
int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    // Each iteration ticks the scene twice (windowed and headless).
    const level_bench::Capacity capacity = level_bench::fieldCapacity(FRAME, WARM_UP_FRAMES + 2 * FRAMES);
    std::printf("field capacity: %d animals inside the fences of %d placed apart\n", capacity.onField,
                capacity.placed);
    for (const State state : {State::Resting, State::Moving}) {
        auto* b = benchmark::RegisterBenchmark(state == State::Resting ? "BM_WindowFrame/Resting"
                                                                       : "BM_WindowFrame/Moving",
                                               &BM_WindowFrame, state);
        if (state == State::Resting) {
            b->Arg(0);
        }
        b->Arg(20)
            ->Arg(100)
            ->Arg(capacity.onField)
            ->Iterations(FRAMES)
            ->Repetitions(3)
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond);
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

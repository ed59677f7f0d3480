// The windowed level frame in the browser (WebGL2): the real level scene (level 0) with N animals
// moving or resting (bench/LevelBenchScene.h), frame by frame from the page's frame callback.
// Each frame is timed from the start of the tick to the end of the GPU's work on it (glFinish),
// so a software rasteriser's drawing counts. The figures go to the console as one line:
//
//   bench: animals=N state=moving frames=F frame_ms=M p95_ms=P draw_calls=D kept=K
//
// The page (bench.html?n=N&state=moving|resting&frames=F) passes the arguments.
#include "bench/LevelBenchScene.h"

#include "engine/render/SceneRenderer.h"
#include "engine/render/Window.h"
#include "engine/render/gl/GlFunctions.h"

#include <emscripten.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr float FRAME = 1.f / 60.f;
constexpr int WARM_UP_FRAMES = 180; // 3 s: the layout is placed, resting animals fall asleep

struct Bench {
    int animals = 0;
    std::string state = "moving";
    int frames = 300;
    std::unique_ptr<level_bench::BenchWorld> world;
    std::unique_ptr<engine::Window> window;
    std::vector<double> times;
    double drawCalls = 0;
    int kept = 0;
};

Bench& bench() {
    static Bench b;
    return b;
}

void frame() {
    Bench& b = bench();
    const double start = emscripten_get_now();
    engine::world().tick(FRAME);
    engine::gl::Finish();
    b.times.push_back(emscripten_get_now() - start);
    const engine::SceneRenderer::Stats& drawn = b.window->sceneRenderer().stats();
    b.drawCalls += drawn.drawCalls;
    b.kept += drawn.keptScene ? 1 : 0;
    if (static_cast<int>(b.times.size()) < b.frames) {
        return;
    }
    emscripten_cancel_main_loop();
    std::vector<double> sorted = b.times;
    std::sort(sorted.begin(), sorted.end());
    double sum = 0;
    for (double t : sorted) {
        sum += t;
    }
    const double n = static_cast<double>(sorted.size());
    std::printf("bench: animals=%d state=%s frames=%d frame_ms=%.2f p95_ms=%.2f draw_calls=%.1f kept=%d "
                "playing=%d\n",
                b.animals, b.state.c_str(), b.frames, sum / n, sorted[static_cast<std::size_t>(n * 0.95)],
                b.drawCalls / n, b.kept, level_bench::stillPlaying() ? 1 : 0);
    std::fflush(stdout);
}

} // namespace

int main(int argc, char** argv) {
    Bench& b = bench();
    if (argc > 1) {
        b.animals = std::atoi(argv[1]);
    }
    if (argc > 2) {
        b.state = argv[2];
    }
    if (argc > 3) {
        b.frames = std::max(10, std::atoi(argv[3]));
    }
    b.world = std::make_unique<level_bench::BenchWorld>("barnfling-web-bench");
    engine::WindowOptions options;
    options.beginInputFrame = true;
    b.window = std::make_unique<engine::Window>(options);
    b.window->attach();
    level_bench::fillLevelScene(
        b.animals, b.state == "resting" ? level_bench::State::Resting : level_bench::State::Moving, FRAME,
        WARM_UP_FRAMES);
    emscripten_set_main_loop(&frame, 0, true);
    return 0;
}

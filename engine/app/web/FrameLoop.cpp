#include "engine/app/FrameLoop.h"

#include "engine/core/Log.h"

#include <emscripten.h>

#include <string>

namespace engine {
namespace {

// The browser calls the frame callback once a display frame (requestAnimationFrame), which paces
// every kind of run; a loop that waited on this thread would freeze the page.
void onFrame(void* arg) {
    auto* driver = static_cast<FrameDriver*>(arg);
    if (driver->frame()) {
        return;
    }
    emscripten_cancel_main_loop();
    const std::uint64_t frames = driver->frames();
    const int code = driver->finish();
    delete driver;
    log::info("Run finished: " + std::to_string(frames) + " frames");
    // The page learns the end (and its code) without the runtime going away: the file system stays
    // readable for whoever looks at the save afterwards.
    EM_ASM({ if (Module.onRunFinished) Module.onRunFinished($0); }, code);
}

} // namespace

int runFrames(std::unique_ptr<FrameDriver> driver) {
    emscripten_set_main_loop_arg(&onFrame, driver.release(), 0, true);
    return 0; // not reached: the simulated infinite loop hands the thread back to the browser
}

} // namespace engine

#include "engine/app/FrameLoop.h"

#include "engine/app/web/PageTextField.h"

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/TextField.h"
#include "engine/ui/UiEventSystem.h"

#include <emscripten.h>

#include <string>

namespace engine {
namespace {

// The browser calls the frame callback once a display frame (requestAnimationFrame), which paces
// every kind of run; a loop that waited on this thread would freeze the page.
void onFrame(void* arg) {
    auto* driver = static_cast<FrameDriver*>(arg);
    if (driver->frame()) {
        if (driver->frames() == 1) {
            // When the page's first picture is there, for the load-time figure.
            EM_ASM({
                if (window.barnfling)
                    window.barnfling.firstFrameMs = performance.now();
            });
        }
        return;
    }
    emscripten_cancel_main_loop();
    const std::uint64_t frames = driver->frames();
    const int code = driver->finish();
    delete driver;
    log::info("Run finished: " + std::to_string(frames) + " frames");
    // The page learns the end (and its code) without the runtime going away: the file system stays
    // readable for whoever looks at the save afterwards.
    EM_ASM(
        {
            if (Module.onRunFinished)
                Module.onRunFinished($0);
        },
        code);
}

} // namespace

// For the page's tests, which touch a button where a finger would: the screen centre of the first
// active, interactable button of that object name (pixels from the bottom left, as the game counts
// them), or -1, -1 when there is none. Kept in this file, which every build links.
const float* centreOf(const RectTransform* rect) {
    static float centre[2];
    centre[0] = centre[1] = -1.f;
    if (rect) {
        const glm::vec2 c = rect->screenRect().center();
        centre[0] = c.x;
        centre[1] = c.y;
    }
    return centre;
}

extern "C" EMSCRIPTEN_KEEPALIVE const float* barnfling_button_centre(const char* name) {
    const Button* b = UiEventSystem::findButton(name);
    return centreOf(b ? b->rectTransform() : nullptr);
}

// The same for the first active text field.
extern "C" EMSCRIPTEN_KEEPALIVE const float* barnfling_text_field_centre() {
    for (TextField* field : world().findObjectsOfType<TextField>()) {
        if (field->isActiveAndEnabled()) {
            return centreOf(field->sceneObject().getComponent<RectTransform>());
        }
    }
    return centreOf(nullptr);
}

int runFrames(std::unique_ptr<FrameDriver> driver) {
    attachPageTextField();
    emscripten_set_main_loop_arg(&onFrame, driver.release(), 0, true);
    return 0; // not reached: the simulated infinite loop hands the thread back to the browser
}

} // namespace engine

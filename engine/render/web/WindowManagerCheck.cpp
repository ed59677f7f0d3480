#include "engine/render/WindowManagerCheck.h"

namespace engine {

// The browser's full screen is the page's own (the canvas follows it).
bool windowManagerRuns(SDL_Window*) {
    return true;
}

} // namespace engine

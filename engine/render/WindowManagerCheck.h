#pragma once

struct SDL_Window;

namespace engine {

// Whether a window manager looks after the window: one is what makes a window that asks for full
// screen fill it. A bare X server (a kiosk, a test's Xvfb) has none, and the window must then size
// itself. Displays other than X11 (Wayland, the browser) always have their compositor.
bool windowManagerRuns(SDL_Window* window);

} // namespace engine

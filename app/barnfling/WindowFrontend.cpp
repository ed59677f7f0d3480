#include "app/barnfling/WindowFrontend.h"

#include "engine/audio/AudioBackend.h"

#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>

WindowFrontend::WindowFrontend(const engine::AppOptions& options) : unattended_(options.seconds.has_value()) {
    engine::WindowOptions window;
    window.width = options.width;
    window.height = options.height;
    window.fullscreen = options.fullscreen;
    window.title = "Barnfling";
    // The runner's scripted input step begins every input frame, windowed or not.
    window.beginInputFrame = false;
    // Without a driver asked for, SDL falls back to drawing offscreen when the display cannot be
    // reached, and the player would get a game that runs with nothing to see. So only the display
    // servers the session names are tried (unless SDL_VIDEODRIVER asks for one, e.g. offscreen).
    std::string drivers;
    for (const auto& [variable, driver] :
         {std::pair{"DISPLAY", "x11"}, std::pair{"WAYLAND_DISPLAY", "wayland"}}) {
        const char* value = std::getenv(variable);
        if (value && *value) {
            if (!drivers.empty()) {
                drivers += ',';
            }
            drivers += driver;
        }
    }
    // In the environment rather than as a hint: SDL_Quit, which the display check ends with,
    // clears the hints.
    const char* asked = std::getenv("SDL_VIDEODRIVER");
    if (!drivers.empty() && !(asked && *asked)) {
        setenv("SDL_VIDEODRIVER", drivers.c_str(), 1);
    }
    window_ = std::make_unique<engine::Window>(window);
    // Only once the window is there: a run that cannot open one leaves the sound device alone.
    engine::Audio::openDevice();
}

WindowFrontend::~WindowFrontend() {
    window_.reset();
    // The device closes while the sources that play on it are still alive.
    engine::Audio::setBackend(nullptr);
}

std::unique_ptr<engine::AppFrontend> WindowFrontend::open(const engine::AppOptions& options) {
    return std::make_unique<WindowFrontend>(options);
}

void WindowFrontend::showStartupError(const std::string& message) {
    if (unattended_) {
        return;
    }
    const std::string text = message + "\n\nThe game will close now.";
    if (SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, "Barnfling cannot start", text.c_str(), nullptr) !=
        0) {
        std::fprintf(stderr, "barnfling: cannot show the message box: %s\n", SDL_GetError());
    }
}

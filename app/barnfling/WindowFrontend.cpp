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

bool WindowFrontend::showStartupError(const std::string& message, const std::string& startAfreshLabel) {
    if (unattended_) {
        return false;
    }
    enum Choice { QUIT = 0, START_AFRESH = 1 };
    SDL_MessageBoxButtonData buttons[2] = {};
    int count = 0;
    if (!startAfreshLabel.empty()) {
        buttons[count++] = {SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT, START_AFRESH, startAfreshLabel.c_str()};
    }
    buttons[count++] = {SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, QUIT, "Quit"};
    SDL_MessageBoxData box{};
    box.flags = SDL_MESSAGEBOX_ERROR;
    box.title = "Barnfling cannot start";
    box.message = message.c_str();
    box.numbuttons = count;
    box.buttons = buttons;
    int chosen = QUIT;
    if (SDL_ShowMessageBox(&box, &chosen) != 0) {
        std::fprintf(stderr, "barnfling: cannot show the message box: %s\n", SDL_GetError());
        return false;
    }
    return chosen == START_AFRESH;
}

#include "app/barnfling/WindowFrontend.h"

#include "engine/audio/AudioBackend.h"

WindowFrontend::WindowFrontend(const engine::AppOptions& options) {
    engine::WindowOptions window;
    window.width = options.width;
    window.height = options.height;
    window.fullscreen = options.fullscreen;
    // The runner's scripted input step begins every input frame, windowed or not.
    window.beginInputFrame = false;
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

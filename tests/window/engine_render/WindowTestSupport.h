#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/render/Color.h"
#include "engine/render/Picture.h"
#include "engine/render/Window.h"
#include "tests/support/ScopedWorld.h"

// These tests check the renderer and the window on small scenes of their own. The game's own
// window test (the level scene played through real X input with xdotool, checked from a
// screenshot) comes with the level scene's window suite and can reuse WindowFixture.
namespace window_test {

using namespace engine;

inline std::string outputDir() {
    const std::string dir = std::string(BARNFLING_BINARY_DIR) + "/tests/window-output";
    std::filesystem::create_directories(dir);
    return dir;
}

// Pixel of a picture at a screen point (origin bottom left, as the game's screen points).
inline Color32 pixelAt(const Picture& p, glm::vec2 screen) {
    return p.at(static_cast<int>(screen.x), p.height - 1 - static_cast<int>(screen.y));
}

inline bool near(Color32 actual, Color expected, int tolerance) {
    const Color32 e = expected.toColor32();
    return std::abs(actual.r - e.r) <= tolerance && std::abs(actual.g - e.g) <= tolerance &&
           std::abs(actual.b - e.b) <= tolerance;
}

// The scene's main camera, clearing to black.
inline Camera& blackMainCamera() {
    SceneObject& o = createObject("Main Camera");
    o.setTag("MainCamera");
    Camera& camera = o.addComponent<Camera>();
    camera.backgroundColor = Color(0.f, 0.f, 0.f);
    return camera;
}

inline std::string describe(Color32 c) {
    char text[48];
    std::snprintf(text, sizeof text, "(%d, %d, %d)", c.r, c.g, c.b);
    return text;
}

// A small window for one test on the display's own driver (X11 under Xvfb) or, with a driver
// name, on SDL's offscreen driver (EGL, no server). Skips when there is no display.
class WindowFixture {
public:
    explicit WindowFixture(const std::string& driver = "") {
        if (driver.empty()) {
            unsetenv("SDL_VIDEODRIVER");
        } else {
            setenv("SDL_VIDEODRIVER", driver.c_str(), 1);
        }
    }
    ~WindowFixture() {
        window.reset();
        unsetenv("SDL_VIDEODRIVER");
    }
    // False (with the reason) when no window can be opened here.
    bool open(int width = 270, int height = 480, std::string* why = nullptr) {
        if (auto problem = Window::displayProblem()) {
            if (why) {
                *why = *problem;
            }
            return false;
        }
        WindowOptions options;
        options.width = width;
        options.height = height;
        options.vsync = false;
        options.beginInputFrame = true;
        window = std::make_unique<Window>(options);
        window->attach();
        return true;
    }

    testing_support::ScopedWorld scoped;
    std::unique_ptr<Window> window;
};

} // namespace window_test

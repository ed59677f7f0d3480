#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>

#include <glm/vec2.hpp>

#include "engine/core/World.h"
#include "engine/render/Picture.h"

struct SDL_Window;

namespace engine {

class SceneRenderer;
class UiRenderer;

// No display to open a window on, or no OpenGL 3.3 there. The message is one line.
class DisplayError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A window's size and place on the desktop, in screen coordinates (its inside, without the frame).
struct WindowPlace {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};

struct WindowOptions {
    int width = 540; // window size in screen coordinates; portrait by default
    int height = 960;
    // Where the window was left the last time: it opens there in place of the size above, kept
    // within the display that place is on (shrunk and moved in when the display got smaller, centred
    // on the first display when that display is gone).
    std::optional<WindowPlace> place;
    bool fullscreen = false;
    bool vsync = true;
    std::string title; // the app names its window
    // Call Input::beginFrame() at the start of each event pump. Leave it off when another input
    // step of the frame (the app runner's scripted input) begins the input frame already; the
    // window must then be added to the world after that step.
    bool beginInputFrame = false;
};

// The game's window: an SDL window with an OpenGL 3.3 core context, the frame's event pump and
// the renderer of the presentation model and the UI. It exists only in windowed runs; headless
// runs never make one and keep the same model.
//
// As a world subsystem (attach()): beforeFrame() pumps the events into Input (mouse, touches,
// screen size), render() draws the frame and presents it. Closing the window sets
// quitRequested(); F12 saves a screenshot into the data directory; F11 toggles fullscreen, which
// fills the display the window is on, with or without a window manager.
class Window : public Subsystem {
public:
    // Why no window can be opened here, or nothing when one can: no DISPLAY / WAYLAND_DISPLAY for
    // a driver that needs a server, or SDL's video start-up failing. SDL's offscreen driver
    // (SDL_VIDEODRIVER=offscreen) needs no server.
    static std::optional<std::string> displayProblem();

    // Opens the window and its context; DisplayError when that is not possible.
    explicit Window(WindowOptions options = {});
    ~Window() override;
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    // Joins the world's frame (and leaves it on destruction).
    void attach();
    void detach();

    void beforeFrame() override { pumpEvents(); }
    void render() override;
    void worldReset() override { attached_ = false; }

    // Reads the pending SDL events into Input.
    void pumpEvents();
    // Draws the current state of the model into the back buffer (without presenting it).
    void draw();
    void present();

    bool quitRequested() const { return quit_; }
    void requestQuit() { quit_ = true; }
    // Drawable size in pixels (Input's screen size follows it).
    glm::ivec2 drawableSize() const;
    void setFullscreen(bool fullscreen);
    // The picture the desktop shows for the window (title bar, task switcher).
    void setIcon(const Picture& picture);
    bool fullscreen() const { return fullscreen_; }
    // The window's place out of full screen: as it is now, or as it was before full screen.
    WindowPlace windowedPlace() const;

    // Draws the current state again and reads it back (rows from the top).
    Picture capture();
    // capture() written as a PNG. Throws std::runtime_error (FileError) naming the file.
    void saveScreenshot(const std::string& path);
    // Into the data directory as "screenshot-<date>-<time>[-n].png"; returns the path.
    std::string saveScreenshotToDataDir();

    const std::string& videoDriver() const { return driver_; }
    const std::string& glRenderer() const { return glRenderer_; }
    std::uint64_t framesPresented() const { return frames_; }
    SceneRenderer& sceneRenderer() { return *scene_; }
    UiRenderer& uiRenderer() { return *ui_; }

private:
    int fingerSlot(std::int64_t fingerId, bool create);
    void releaseFinger(std::int64_t fingerId);
    void updateScreenSize();
    glm::vec2 toScreen(float windowX, float windowY) const;

    WindowOptions options_;
    SDL_Window* window_ = nullptr;
    void* context_ = nullptr;
    std::unique_ptr<SceneRenderer> scene_;
    std::unique_ptr<UiRenderer> ui_;
    std::string driver_;
    std::string glRenderer_;
    bool quit_ = false;
    bool fullscreen_ = false;
    // Full screen made by sizing the window to the display, where no window manager does it.
    bool ownFullscreen_ = false;
    WindowPlace windowed_{};
    bool attached_ = false;
    std::uint64_t frames_ = 0;
    glm::ivec2 windowSize_{0};
    glm::ivec2 drawable_{0};
    std::array<std::int64_t, 10> fingers_{};
    std::array<bool, 10> fingerUsed_{};

    // The gamepads plugged in, by SDL's instance id, with what each holds, so that one pulled out
    // lets go of its buttons and sticks.
    struct Pad {
        void* controller = nullptr; // SDL_GameController
        std::set<std::string> heldButtons;
        std::map<std::string, float> axes;
    };
    void padAdded(int deviceIndex);
    void padRemoved(std::int32_t instanceId);
    void closePads();
    std::map<std::int32_t, Pad> pads_;
    bool padsStarted_ = false;
};

} // namespace engine

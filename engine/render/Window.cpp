#include "engine/render/Window.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "engine/core/Log.h"
#include "engine/platform/Files.h"
#include "engine/platform/Input.h"
#include "engine/render/SceneRenderer.h"
#include "engine/render/UiRenderer.h"
#include "engine/render/WindowManagerCheck.h"
#include "engine/render/gl/GlFunctions.h"

namespace engine {

namespace {

bool envSet(const char* name) {
    const char* v = std::getenv(name);
    return v && *v;
}

// Drivers that draw without a display server (the browser's canvas among them).
bool serverless(const char* driver) {
    return driver && (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0 ||
                      std::strcmp(driver, "kmsdrm") == 0 || std::strcmp(driver, "emscripten") == 0);
}

int mouseButton(Uint8 sdlButton) {
    switch (sdlButton) {
    case SDL_BUTTON_LEFT:
        return 0;
    case SDL_BUTTON_RIGHT:
        return 1;
    case SDL_BUTTON_MIDDLE:
        return 2;
    default:
        return -1;
    }
}

// The engine's key names (as scripts write them) for the keys the UI and the game read; other
// keys keep SDL's name ("A", "7", "F5").
std::string keyName(SDL_Keycode key) {
    switch (key) {
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
        return "Return";
    case SDLK_ESCAPE:
        return "Escape";
    case SDLK_BACKSPACE:
        return "BackSpace";
    case SDLK_TAB:
        return "Tab";
    case SDLK_SPACE:
        return "Space";
    case SDLK_DELETE:
        return "Delete";
    case SDLK_LEFT:
        return "Left";
    case SDLK_RIGHT:
        return "Right";
    case SDLK_UP:
        return "Up";
    case SDLK_DOWN:
        return "Down";
    case SDLK_HOME:
        return "Home";
    case SDLK_END:
        return "End";
    default:
        return SDL_GetKeyName(key);
    }
}

std::string stamp() {
    const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm local{};
    localtime_r(&now, &local);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &local);
    return text;
}

// The display that holds most of the rectangle, or -1 when none holds any of it (a display that
// has since been unplugged).
int displayHolding(const SDL_Rect& rect) {
    int best = -1;
    long bestArea = 0;
    for (int i = 0; i < SDL_GetNumVideoDisplays(); ++i) {
        SDL_Rect bounds{0, 0, 0, 0};
        SDL_Rect common{0, 0, 0, 0};
        if (SDL_GetDisplayBounds(i, &bounds) == 0 && SDL_IntersectRect(&rect, &bounds, &common) == SDL_TRUE &&
            static_cast<long>(common.w) * common.h > bestArea) {
            best = i;
            bestArea = static_cast<long>(common.w) * common.h;
        }
    }
    return best;
}

// The window's size and place on the display it opens on: as asked when that fits the display's
// usable area (the screen less its panels and task bars), else shrunk to fit it with the same
// shape. A window with a place of its own (where it was left) opens there, moved in as far as it
// must to be whole on that display; any other is centred in the usable area. SDL's own centring
// uses the whole screen, which put a tall window above the top of a laptop's screen and behind
// its task bar.
SDL_Rect placeOnDisplay(int width, int height, const std::optional<WindowPlace>& left) {
    int display = 0;
    if (left) {
        display =
            displayHolding(SDL_Rect{left->x, left->y, std::max(left->width, 1), std::max(left->height, 1)});
    }
    const bool keepPlace = left && display >= 0;
    display = std::max(display, 0);
    SDL_Rect usable{0, 0, 0, 0};
    if (SDL_GetDisplayUsableBounds(display, &usable) != 0 || usable.w <= 0 || usable.h <= 0) {
        return keepPlace ? SDL_Rect{left->x, left->y, width, height}
                         : SDL_Rect{static_cast<int>(SDL_WINDOWPOS_CENTERED),
                                    static_cast<int>(SDL_WINDOWPOS_CENTERED), width, height};
    }
    // Room for the title bar and the frame, which the usable area does not leave out.
    const int frameH = usable.h > 200 ? 40 : 0;
    const int roomW = usable.w;
    const int roomH = usable.h - frameH;
    if (width > roomW || height > roomH) {
        const double fit = std::min(static_cast<double>(roomW) / width, static_cast<double>(roomH) / height);
        width = std::max(1, static_cast<int>(width * fit));
        height = std::max(1, static_cast<int>(height * fit));
    }
    if (keepPlace) {
        return SDL_Rect{std::clamp(left->x, usable.x, usable.x + roomW - width),
                        std::clamp(left->y, usable.y, usable.y + usable.h - height), width, height};
    }
    return SDL_Rect{usable.x + (usable.w - width) / 2, usable.y + frameH + (roomH - height) / 2, width,
                    height};
}

// SDL_Quit also ends SDL's D-Bus connection, which SDL_QuitSubSystem leaves open; it is only
// called when nothing else of SDL is in use.
void quitVideo() {
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    if (SDL_WasInit(SDL_INIT_EVERYTHING) == 0) {
        SDL_Quit();
    }
}

// Starts SDL's video. A display server that is busy refuses new clients for a moment (its queue of
// connections is full, and the connection fails at once), and SDL then takes its next driver,
// drawing offscreen where a window was wanted: so a start on a display server is tried again for
// a few seconds, and a fall-back to a serverless driver that nobody asked for counts as a refusal.
// Nothing when video runs; else why not, with video shut again.
std::optional<std::string> startVideo() {
    const char* asked = std::getenv("SDL_VIDEODRIVER");
    const bool wantsServer = !serverless(asked) && (envSet("DISPLAY") || envSet("WAYLAND_DISPLAY"));
    std::string why;
    for (int attempt = 0; attempt < 25; ++attempt) {
        if (attempt > 0) {
            SDL_Delay(200);
        }
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
            why = SDL_GetError();
            quitVideo();
            if (!wantsServer) {
                break;
            }
            continue;
        }
        if (wantsServer && serverless(SDL_GetCurrentVideoDriver())) {
            why = "the display server refused the connection";
            quitVideo();
            continue;
        }
        return std::nullopt;
    }
    return why;
}

} // namespace

std::optional<std::string> Window::displayProblem() {
    const char* driver = std::getenv("SDL_VIDEODRIVER");
    if (!serverless(driver) && !envSet("DISPLAY") && !envSet("WAYLAND_DISPLAY")) {
        return std::string("no display found (neither DISPLAY nor WAYLAND_DISPLAY is set)");
    }
    if (auto why = startVideo()) {
        return "cannot open the display: " + *why;
    }
    quitVideo();
    return std::nullopt;
}

Window::Window(WindowOptions options) : options_(std::move(options)) {
    if (auto problem = displayProblem()) {
        throw DisplayError(*problem);
    }
    if (auto why = startVideo()) {
        throw DisplayError("cannot open the display: " + *why);
    }
    // After the start: a start tried again ends with SDL_Quit, which clears the hints.
    // Touches come as touches; SDL would otherwise also turn them into mouse events.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");

    driver_ = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "unknown";
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);

    // Full screen comes once the window is there (setFullscreen), the same way as F11.
    const Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    const int width = std::max(options_.place ? options_.place->width : options_.width, 1);
    const int height = std::max(options_.place ? options_.place->height : options_.height, 1);
    // A window drawn offscreen has no screen to fit: it is as large as asked.
    const bool onScreen = driver_ != "offscreen" && driver_ != "dummy";
    const SDL_Rect place = onScreen ? placeOnDisplay(width, height, options_.place)
                                    : SDL_Rect{static_cast<int>(SDL_WINDOWPOS_CENTERED),
                                               static_cast<int>(SDL_WINDOWPOS_CENTERED), width, height};
    if (place.w != width || place.h != height) {
        log::info("Window " + std::to_string(width) + "x" + std::to_string(height) +
                  " does not fit the display: opened at " + std::to_string(place.w) + "x" +
                  std::to_string(place.h));
    }
    window_ = SDL_CreateWindow(options_.title.c_str(), place.x, place.y, place.w, place.h, flags);
    if (!window_) {
        const std::string why = SDL_GetError();
        quitVideo();
        throw DisplayError("cannot open a window: " + why);
    }
    context_ = SDL_GL_CreateContext(window_);
    if (!context_) {
        // Phones and the browser (WebGL2) have OpenGL ES 3.0, whose subset the renderer keeps to.
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
        context_ = SDL_GL_CreateContext(window_);
    }
    if (!context_) {
        const std::string why = SDL_GetError();
        SDL_DestroyWindow(window_);
        quitVideo();
        throw DisplayError("no OpenGL 3.3 core context on this display: " + why);
    }
    try {
        gl::load();
        const auto* name = reinterpret_cast<const char*>(gl::GetString(GL_RENDERER));
        glRenderer_ = name ? name : "unknown";
        SDL_GL_SetSwapInterval(options_.vsync ? 1 : 0);
        scene_ = std::make_unique<SceneRenderer>();
        ui_ = std::make_unique<UiRenderer>(*scene_);
    } catch (const std::exception& e) {
        ui_.reset();
        scene_.reset();
        SDL_GL_DeleteContext(context_);
        SDL_DestroyWindow(window_);
        quitVideo();
        throw DisplayError(std::string("cannot start the renderer: ") + e.what());
    }
    if (options_.fullscreen) {
        setFullscreen(true);
    }
    updateScreenSize();
    // Pads already plugged in arrive as "added" events too, with the first pumpEvents.
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0) {
        padsStarted_ = true;
    } else {
        log::info(std::string("No gamepads: ") + SDL_GetError());
    }
    log::info("Window " + std::to_string(drawable_.x) + "x" + std::to_string(drawable_.y) + " (" + driver_ +
              ", " + glRenderer_ + ")");
}

Window::~Window() {
    detach();
    closePads();
    ui_.reset(); // GL objects go while the context is still there
    scene_.reset();
    if (context_) {
        SDL_GL_DeleteContext(context_);
    }
    if (window_) {
        SDL_DestroyWindow(window_);
    }
    quitVideo();
}

void Window::attach() {
    if (!attached_) {
        world().addSubsystem(this, ServiceRank::Window);
        attached_ = true;
    }
}

void Window::detach() {
    if (attached_) {
        world().removeSubsystem(this);
        attached_ = false;
    }
}

glm::ivec2 Window::drawableSize() const {
    return drawable_;
}

void Window::updateScreenSize() {
    int w = 0, h = 0;
    SDL_GetWindowSize(window_, &w, &h);
    windowSize_ = {std::max(w, 1), std::max(h, 1)};
    SDL_GL_GetDrawableSize(window_, &w, &h);
    drawable_ = {std::max(w, 1), std::max(h, 1)};
    Input::setScreenSize(drawable_.x, drawable_.y);
}

glm::vec2 Window::toScreen(float windowX, float windowY) const {
    // SDL's window coordinates start at the top left; the game's pixels at the bottom left.
    const float sx = static_cast<float>(drawable_.x) / static_cast<float>(windowSize_.x);
    const float sy = static_cast<float>(drawable_.y) / static_cast<float>(windowSize_.y);
    return {windowX * sx, static_cast<float>(drawable_.y) - windowY * sy};
}

int Window::fingerSlot(std::int64_t fingerId, bool create) {
    for (std::size_t i = 0; i < fingers_.size(); ++i) {
        if (fingerUsed_[i] && fingers_[i] == fingerId) {
            return static_cast<int>(i);
        }
    }
    if (!create) {
        return -1;
    }
    for (std::size_t i = 0; i < fingers_.size(); ++i) {
        if (!fingerUsed_[i]) {
            fingerUsed_[i] = true;
            fingers_[i] = fingerId;
            return static_cast<int>(i);
        }
    }
    return -1; // more fingers than anyone plays with: ignored
}

void Window::releaseFinger(std::int64_t fingerId) {
    const int slot = fingerSlot(fingerId, false);
    if (slot >= 0) {
        fingerUsed_[static_cast<std::size_t>(slot)] = false;
    }
}

void Window::padAdded(int deviceIndex) {
    SDL_GameController* controller = SDL_GameControllerOpen(deviceIndex);
    if (!controller) {
        log::info(std::string("A gamepad could not be opened: ") + SDL_GetError());
        return;
    }
    const SDL_JoystickID id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(controller));
    if (pads_.count(id)) {
        SDL_GameControllerClose(controller); // one already open: SDL counted this opening
        return;
    }
    pads_[id].controller = controller;
    const char* name = SDL_GameControllerName(controller);
    log::info(std::string("Gamepad connected: ") + (name ? name : "unnamed"));
}

void Window::padRemoved(std::int32_t instanceId) {
    const auto it = pads_.find(instanceId);
    if (it == pads_.end()) {
        return;
    }
    // What it held lets go, or a key would stay down for good.
    for (const std::string& button : it->second.heldButtons) {
        Input::padButtonUp(button);
    }
    for (const auto& [axis, value] : it->second.axes) {
        if (value != 0.f) {
            Input::padAxis(axis, 0.f);
        }
    }
    SDL_GameControllerClose(static_cast<SDL_GameController*>(it->second.controller));
    pads_.erase(it);
    log::info("Gamepad disconnected");
}

void Window::closePads() {
    for (auto& [id, pad] : pads_) {
        SDL_GameControllerClose(static_cast<SDL_GameController*>(pad.controller));
    }
    pads_.clear();
    if (padsStarted_) {
        SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
        padsStarted_ = false;
    }
}

void Window::pumpEvents() {
    if (options_.beginInputFrame) {
        Input::beginFrame();
    }
    // Typed text (and a phone's on-screen keyboard) only while a text field wants it.
    if (Input::textInputWanted() != (SDL_IsTextInputActive() == SDL_TRUE)) {
        if (Input::textInputWanted()) {
            SDL_StartTextInput();
        } else {
            SDL_StopTextInput();
        }
    }
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        switch (e.type) {
        case SDL_QUIT:
            quit_ = true;
            break;
        case SDL_WINDOWEVENT:
            if (e.window.event == SDL_WINDOWEVENT_CLOSE) {
                quit_ = true;
            } else if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED ||
                       e.window.event == SDL_WINDOWEVENT_RESIZED) {
                updateScreenSize();
            } else if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST ||
                       e.window.event == SDL_WINDOWEVENT_MINIMIZED) {
                Input::focusChanged(false);
            } else if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED ||
                       e.window.event == SDL_WINDOWEVENT_RESTORED) {
                Input::focusChanged(true);
            }
            break;
        case SDL_MOUSEMOTION:
            if (e.motion.which != SDL_TOUCH_MOUSEID) {
                Input::mouseMove(toScreen(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y)));
            }
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            if (e.button.which != SDL_TOUCH_MOUSEID) {
                const int button = mouseButton(e.button.button);
                const glm::vec2 p = toScreen(static_cast<float>(e.button.x), static_cast<float>(e.button.y));
                if (button >= 0) {
                    if (e.type == SDL_MOUSEBUTTONDOWN) {
                        Input::mouseDown(button, p);
                    } else {
                        Input::mouseUp(button, p);
                    }
                }
            }
            break;
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            // Finger positions are fractions of the window, from the top left.
            const glm::vec2 p{e.tfinger.x * static_cast<float>(drawable_.x),
                              (1.f - e.tfinger.y) * static_cast<float>(drawable_.y)};
            const int slot = fingerSlot(e.tfinger.fingerId, e.type == SDL_FINGERDOWN);
            if (slot < 0) {
                break;
            }
            if (e.type == SDL_FINGERDOWN) {
                Input::touchDown(slot, p);
            } else if (e.type == SDL_FINGERMOTION) {
                Input::touchMove(slot, p);
            } else {
                Input::touchUp(slot, p);
                releaseFinger(e.tfinger.fingerId);
            }
            break;
        }
        case SDL_MOUSEWHEEL:
            if (e.wheel.which != SDL_TOUCH_MOUSEID) {
                const float flip = e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1.f : 1.f;
                Input::mouseWheel(glm::vec2(static_cast<float>(e.wheel.x), static_cast<float>(e.wheel.y)) *
                                  flip);
            }
            break;
        case SDL_TEXTINPUT:
            Input::textInput(e.text.text);
            break;
        case SDL_CONTROLLERDEVICEADDED:
            padAdded(e.cdevice.which);
            break;
        case SDL_CONTROLLERDEVICEREMOVED:
            padRemoved(e.cdevice.which);
            break;
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP: {
            const auto it = pads_.find(e.cbutton.which);
            const char* name =
                SDL_GameControllerGetStringForButton(static_cast<SDL_GameControllerButton>(e.cbutton.button));
            if (it == pads_.end() || !name) {
                break;
            }
            if (e.type == SDL_CONTROLLERBUTTONDOWN) {
                it->second.heldButtons.insert(name);
                Input::padButtonDown(name);
            } else {
                it->second.heldButtons.erase(name);
                Input::padButtonUp(name);
            }
            break;
        }
        case SDL_CONTROLLERAXISMOTION: {
            const auto it = pads_.find(e.caxis.which);
            const char* name =
                SDL_GameControllerGetStringForAxis(static_cast<SDL_GameControllerAxis>(e.caxis.axis));
            if (it == pads_.end() || !name) {
                break;
            }
            const float value = std::clamp(static_cast<float>(e.caxis.value) / 32767.f, -1.f, 1.f);
            it->second.axes[name] = value;
            Input::padAxis(name, value);
            break;
        }
        case SDL_KEYUP:
            Input::keyUp(keyName(e.key.keysym.sym));
            break;
        case SDL_KEYDOWN:
            if (e.key.repeat) {
                // A held BackSpace or arrow goes on deleting or moving, as typing does everywhere
                // (and a held arrow or Tab moves the focus on).
                const std::string name = keyName(e.key.keysym.sym);
                if (name == "BackSpace" || name == "Delete" || name == "Left" || name == "Right" ||
                    name == "Up" || name == "Down" || name == "Tab") {
                    Input::keyUp(name);
                    Input::keyDown(name);
                }
                break;
            }
            Input::keyDown(keyName(e.key.keysym.sym));
            if (e.key.keysym.sym == SDLK_F12) {
                try {
                    log::info("Screenshot saved to " + saveScreenshotToDataDir());
                } catch (const std::exception& ex) {
                    log::error(std::string("cannot save the screenshot: ") + ex.what());
                }
            } else if (e.key.keysym.sym == SDLK_F11) {
                setFullscreen(!fullscreen_);
            }
            break;
        default:
            break;
        }
    }
}

WindowPlace Window::windowedPlace() const {
    if (fullscreen_) {
        return windowed_;
    }
    WindowPlace place;
    SDL_GetWindowPosition(window_, &place.x, &place.y);
    SDL_GetWindowSize(window_, &place.width, &place.height);
    return place;
}

void Window::setFullscreen(bool fullscreen) {
    if (fullscreen == fullscreen_) {
        return;
    }
    bool done = false;
    if (fullscreen) {
        windowed_ = windowedPlace();
        SDL_Rect bounds{0, 0, 0, 0};
        const int display = SDL_GetWindowDisplayIndex(window_);
        if (windowManagerRuns(window_)) {
            done = SDL_SetWindowFullscreen(window_, SDL_WINDOW_FULLSCREEN_DESKTOP) == 0;
        } else if (display >= 0 && SDL_GetDisplayBounds(display, &bounds) == 0) {
            // Nobody to ask: SDL's full screen would only tell the game that the window is as large
            // as the display while it stays as it was, showing a corner of the frame.
            SDL_SetWindowBordered(window_, SDL_FALSE);
            SDL_SetWindowPosition(window_, bounds.x, bounds.y);
            SDL_SetWindowSize(window_, bounds.w, bounds.h);
            ownFullscreen_ = done = true;
        }
    } else if (ownFullscreen_) {
        SDL_SetWindowBordered(window_, SDL_TRUE);
        SDL_SetWindowSize(window_, windowed_.width, windowed_.height);
        SDL_SetWindowPosition(window_, windowed_.x, windowed_.y);
        ownFullscreen_ = false;
        done = true;
    } else {
        done = SDL_SetWindowFullscreen(window_, 0) == 0;
    }
    if (done) {
        fullscreen_ = fullscreen;
    }
    updateScreenSize();
}

void Window::setIcon(const Picture& picture) {
    if (picture.empty()) {
        return;
    }
    SDL_Surface* surface =
        SDL_CreateRGBSurfaceWithFormatFrom(const_cast<std::uint8_t*>(picture.rgba.data()), picture.width,
                                           picture.height, 32, picture.width * 4, SDL_PIXELFORMAT_RGBA32);
    if (surface) {
        SDL_SetWindowIcon(window_, surface); // SDL keeps its own copy
        SDL_FreeSurface(surface);
    }
}

void Window::draw() {
    SDL_GL_MakeCurrent(window_, context_);
    scene_->drawFrame(drawable_);
    ui_->draw(drawable_);
}

void Window::present() {
    SDL_GL_SwapWindow(window_);
    ++frames_;
}

void Window::render() {
    draw();
    present();
}

Picture Window::capture() {
    draw();
    gl::Finish();
    Picture p;
    p.width = drawable_.x;
    p.height = drawable_.y;
    p.rgba.resize(static_cast<std::size_t>(p.width) * static_cast<std::size_t>(p.height) * 4);
    gl::PixelStorei(GL_PACK_ALIGNMENT, 1);
    gl::ReadBuffer(GL_BACK);
    gl::ReadPixels(0, 0, p.width, p.height, GL_RGBA, GL_UNSIGNED_BYTE, p.rgba.data());
    // GL reads rows from the bottom; pictures keep them from the top. The window has no alpha.
    const std::size_t row = static_cast<std::size_t>(p.width) * 4;
    for (int y = 0; y < p.height / 2; ++y) {
        std::swap_ranges(p.rgba.begin() + static_cast<std::ptrdiff_t>(y * row),
                         p.rgba.begin() + static_cast<std::ptrdiff_t>((y + 1) * row),
                         p.rgba.begin() + static_cast<std::ptrdiff_t>((p.height - 1 - y) * row));
    }
    for (std::size_t i = 3; i < p.rgba.size(); i += 4) {
        p.rgba[i] = 255;
    }
    return p;
}

void Window::saveScreenshot(const std::string& path) {
    capture().writePng(path);
}

std::string Window::saveScreenshotToDataDir() {
    const std::string base = paths::dataDir() + "/screenshot-" + stamp();
    std::string path = base + ".png";
    for (int n = 2; files::exists(path); ++n) {
        path = base + "-" + std::to_string(n) + ".png";
    }
    saveScreenshot(path);
    return path;
}

} // namespace engine

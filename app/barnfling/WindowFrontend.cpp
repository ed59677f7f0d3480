#include "app/barnfling/WindowFrontend.h"

#include "app/barnfling/MessageBox.h"

#include "engine/audio/AudioBackend.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/platform/Input.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiEventSystem.h"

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
    if (const std::optional<bool> chosen = askInMessageBox(message, startAfreshLabel)) {
        return *chosen;
    }
    // No box here (an X server without core fonts, a desktop without zenity): the game's own
    // window says it instead.
    return showErrorScreen(message, startAfreshLabel);
}

namespace {

engine::SceneObject& uiBox(const char* name, engine::SceneObject& parent, glm::vec2 anchorMin,
                           glm::vec2 anchorMax) {
    engine::SceneObject& o = engine::createUiObject(name, &parent);
    auto& rect = *o.getComponent<engine::RectTransform>();
    rect.setAnchorMin(anchorMin);
    rect.setAnchorMax(anchorMax);
    rect.setSizeDelta({0.f, 0.f});
    rect.setAnchoredPosition({0.f, 0.f});
    return o;
}

engine::Text& textIn(engine::SceneObject& o, const std::string& text, int fontSize) {
    auto& label = o.addComponent<engine::Text>();
    label.fontSize = fontSize;
    label.setColor({0.1f, 0.1f, 0.12f, 1.f});
    label.raycastTarget = false;
    label.setText(text);
    return label;
}

} // namespace

bool WindowFrontend::showErrorScreen(const std::string& message, const std::string& startAfreshLabel) {
    enum class Choice { None, Quit, StartAfresh };
    Choice choice = Choice::None;
    engine::SceneObject& events = engine::createObject("StartupErrorEvents");
    events.addComponent<engine::UiEventSystem>();
    engine::SceneObject& root = engine::createObject("StartupErrorScreen");
    root.addComponent<engine::Canvas>();
    auto& background = uiBox("Background", root, {0.f, 0.f}, {1.f, 1.f}).addComponent<engine::Image>();
    background.setColor({0.96f, 0.94f, 0.88f, 1.f});
    engine::SceneObject& panel = uiBox("Message", root, {0.08f, 0.4f}, {0.92f, 0.9f});
    textIn(panel, "Barnfling cannot start\n\n" + message, 44);
    const auto button = [&](const char* name, const std::string& label, glm::vec2 lo, glm::vec2 hi,
                            Choice picks, glm::vec4 colour) {
        engine::SceneObject& o = uiBox(name, root, lo, hi);
        auto& image = o.addComponent<engine::Image>();
        image.shape = engine::ImageShape::RoundedRect;
        image.setColor(colour);
        o.addComponent<engine::Button>().onClick.subscribe(
            engine::HandlerId::of(&choice, static_cast<int>(picks)), [&choice, picks] { choice = picks; });
        textIn(uiBox("Label", o, {0.f, 0.f}, {1.f, 1.f}), label, 52);
    };
    if (!startAfreshLabel.empty()) {
        button("StartAfresh", startAfreshLabel, {0.15f, 0.22f}, {0.85f, 0.3f}, Choice::StartAfresh,
               {0.55f, 0.8f, 0.4f, 1.f});
    }
    button("Quit", "Quit", {0.15f, 0.1f}, {0.85f, 0.18f}, Choice::Quit, {0.85f, 0.85f, 0.85f, 1.f});
    // The runner joins the window to the frame only once the start has passed.
    window_->attach();
    while (choice == Choice::None && !window_->quitRequested()) {
        engine::Input::beginFrame(); // the runner's input step is not in the frame yet
        engine::world().tick(1.f / 60.f);
        SDL_Delay(16);
    }
    engine::destroy(root);
    engine::destroy(events);
    engine::Input::beginFrame();
    engine::world().tick(1.f / 60.f); // the screen goes before the first scene comes
    window_->detach();
    return choice == Choice::StartAfresh;
}

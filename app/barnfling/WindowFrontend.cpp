#include "app/barnfling/WindowFrontend.h"

#include "app/barnfling/MessageBox.h"

#include "engine/audio/AudioBackend.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/platform/Input.h"
#include "engine/platform/Resources.h"
#include "engine/platform/SettingsStore.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiEventSystem.h"

#include <SDL.h>

#include <pthread.h>
#include <signal.h>
#include <sys/prctl.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <optional>
#include <string>
#include <utility>

WindowFrontend::WindowFrontend(const engine::AppOptions& options) : unattended_(options.seconds.has_value()) {
    engine::WindowOptions window;
    window.width = options.width;
    window.height = options.height;
    window.fullscreen = options.fullscreen;
    if (!options.sizeGiven) {
        window.place = rememberedPlace();
    }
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
    // The desktop's picture of the window: the game's icon, when the resources have it.
    if (const auto icon = engine::Resources::findFile("Sprites/icon", {".png"})) {
        try {
            window_->setIcon(engine::Picture::readPng(icon->string()));
        } catch (const std::exception& e) {
            engine::log::info(std::string("no window icon: ") + e.what());
        }
    }
    // Only once the window is there: a run that cannot open one leaves the sound device alone.
    engine::Audio::openDevice();
}

WindowFrontend::~WindowFrontend() {
    rememberPlace(window_->windowedPlace());
    window_.reset();
    // The device closes while the sources that play on it are still alive.
    engine::Audio::setBackend(nullptr);
}

namespace {

// The settings keys of the window's place when the game last ended.
constexpr const char* WINDOW_KEYS[] = {"windowX", "windowY", "windowWidth", "windowHeight"};
// Sizes outside these are a damaged or hand-edited setting, not a window anyone left.
constexpr int SMALLEST_WINDOW = 120;
constexpr int LARGEST_WINDOW = 16384;

} // namespace

std::optional<engine::WindowPlace> WindowFrontend::rememberedPlace() {
    const engine::SettingsStore& settings = engine::SettingsStore::instance();
    for (const char* key : WINDOW_KEYS) {
        if (!settings.hasKey(key)) {
            return std::nullopt;
        }
    }
    const engine::WindowPlace place{settings.getInt(WINDOW_KEYS[0]), settings.getInt(WINDOW_KEYS[1]),
                                    settings.getInt(WINDOW_KEYS[2]), settings.getInt(WINDOW_KEYS[3])};
    const auto usable = [](int size) { return size >= SMALLEST_WINDOW && size <= LARGEST_WINDOW; };
    if (!usable(place.width) || !usable(place.height)) {
        engine::log::info("the window's stored size " + std::to_string(place.width) + "x" +
                          std::to_string(place.height) + " is not used");
        return std::nullopt;
    }
    return place;
}

void WindowFrontend::rememberPlace(const engine::WindowPlace& place) {
    engine::SettingsStore& settings = engine::SettingsStore::instance();
    const int values[] = {place.x, place.y, place.width, place.height};
    for (std::size_t i = 0; i < std::size(values); ++i) {
        // Only what changed, so that a game that was not moved leaves the file as it was.
        if (!settings.hasKey(WINDOW_KEYS[i]) || settings.getInt(WINDOW_KEYS[i]) != values[i]) {
            settings.setInt(WINDOW_KEYS[i], values[i]);
        }
    }
}

std::unique_ptr<engine::AppFrontend> WindowFrontend::open(const engine::AppOptions& options) {
    return std::make_unique<WindowFrontend>(options);
}

namespace {

// SDL shows its X11 message box from a child process and waits for it, retrying the wait when a
// signal comes; its own handler only queues a quit that nobody reads while the box is up. So for
// the box's time SIGTERM, SIGINT and SIGHUP end the game as they would without SDL (nothing has
// been read or written yet: the start stopped before the first scene), and the box's process is
// made to end with the game rather than stay on the screen with nobody behind it.
volatile sig_atomic_t boxOpening = 0;
pid_t boxParent = 0;

void endWithParent() {
    if (boxOpening) {
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        if (getppid() != boxParent) { // the game ended before the line above
            _exit(1);
        }
    }
}

class PlainTermination {
public:
    PlainTermination() {
        static const bool registered = pthread_atfork(nullptr, nullptr, &endWithParent) == 0;
        (void)registered;
        boxParent = getpid();
        boxOpening = 1;
        struct sigaction plain {};
        plain.sa_handler = SIG_DFL;
        sigemptyset(&plain.sa_mask);
        for (std::size_t i = 0; i < SIGNALS.size(); ++i) {
            sigaction(SIGNALS[i], &plain, &saved_[i]);
        }
    }
    ~PlainTermination() {
        for (std::size_t i = 0; i < SIGNALS.size(); ++i) {
            sigaction(SIGNALS[i], &saved_[i], nullptr);
        }
        boxOpening = 0;
    }
    PlainTermination(const PlainTermination&) = delete;
    PlainTermination& operator=(const PlainTermination&) = delete;

private:
    static constexpr std::array<int, 3> SIGNALS{SIGTERM, SIGINT, SIGHUP};
    std::array<struct sigaction, 3> saved_{};
};

} // namespace

std::string wrapText(const std::string& text, std::size_t columns) {
    std::string out;
    std::size_t start = 0;
    while (start <= text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos) {
            end = text.size();
        }
        // One paragraph, word by word; a word longer than a line (a path) is cut.
        std::size_t lineLength = 0;
        std::size_t i = start;
        while (i < end) {
            const std::size_t wordEnd = std::min(text.find(' ', i), end);
            std::string word = text.substr(i, wordEnd - i);
            i = wordEnd + 1;
            while (!word.empty()) {
                if (lineLength > 0 && lineLength + 1 + word.size() > columns) {
                    out += '\n';
                    lineLength = 0;
                }
                if (lineLength > 0) {
                    out += ' ';
                    ++lineLength;
                }
                const std::size_t take = std::min(word.size(), columns - lineLength);
                out += word.substr(0, take);
                lineLength += take;
                word.erase(0, take);
                if (!word.empty()) {
                    out += '\n';
                    lineLength = 0;
                }
            }
        }
        if (end == text.size()) {
            break;
        }
        out += '\n';
        start = end + 1;
    }
    return out;
}

bool WindowFrontend::showStartupError(const std::string& message, const std::string& startAfreshLabel) {
    if (unattended_) {
        return false;
    }
    // The browser has a dialog of its own, which waits for the player as a desktop box does.
    if (const std::optional<bool> chosen = askInPlatformDialog(message, startAfreshLabel)) {
        return *chosen;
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
    // The box is as wide as its longest line: wrapped, it fits a small laptop's screen.
    const std::string wrapped = wrapText(message, MESSAGE_BOX_COLUMNS);
    box.message = wrapped.c_str();
    // No parent window: SDL 2.26 places a box with one off by the parent's own position (cut off
    // at the screen's edge); without one it is centred on the screen.
    box.numbuttons = count;
    box.buttons = buttons;
    int chosen = QUIT;
    int shown = 0;
    {
        PlainTermination whileTheBoxIsUp;
        shown = SDL_ShowMessageBox(&box, &chosen);
    }
    if (shown != 0) {
        // No box here (an X server without core fonts, a desktop without zenity): the game's own
        // window says it instead.
        engine::log::info(std::string("no message box (") + SDL_GetError() +
                          "), the window shows the message");
        return showErrorScreen(message, startAfreshLabel);
    }
    return chosen == START_AFRESH;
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
    while (choice == Choice::None && !window_->quitRequested() && !engine::stopSignalled()) {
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

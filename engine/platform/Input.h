#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include <glm/vec2.hpp>

namespace engine {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
    int fingerId = 0;
    glm::vec2 position{0.0f};      // screen pixels, origin at the bottom left
    glm::vec2 deltaPosition{0.0f}; // movement since the previous frame
    TouchPhase phase = TouchPhase::Began;
};

// This frame's touches, mouse and screen, read by game code like the engine's static Input.
//
// The runner (or the window) feeds it once per frame: beginFrame(), then the frame's events.
// A finger or the mouse changes phase at most once per frame so that no state goes unseen: a
// finger that goes down and up within one frame shows Began in that frame and Ended in the next
// (moves after a Began wait for the next frame too), and a click within one frame shows the press
// in that frame and the release in the next. Events held back this way keep their order.
class Input {
public:
    static constexpr int PRIMARY_BUTTON = 0;

    // --- reading ---
    static int touchCount();
    // std::out_of_range when index is not below touchCount().
    static Touch getTouch(int index);
    static const std::vector<Touch>& touches();

    // Buttons 0 (primary), 1 (secondary), 2 (middle); any other reads false.
    static bool getMouseButtonDown(int button); // pressed this frame
    static bool getMouseButton(int button);     // held
    static bool getMouseButtonUp(int button);   // released this frame
    static glm::vec2 mousePosition();
    // Wheel movement this frame: y > 0 away from the player (scroll up), x > 0 to the right.
    static glm::vec2 mouseScrollDelta();

    // Keys by name: "Return", "Escape", "BackSpace", "Tab", "Space", "Delete", "Left", "Right",
    // "Up", "Down", "Home", "End", and a letter or digit as itself ("A", "7"). A key that goes
    // down and up within one frame shows the press in that frame and the release in the next.
    static bool getKeyDown(std::string_view key); // pressed this frame
    static bool getKey(std::string_view key);     // held
    static bool getKeyUp(std::string_view key);   // released this frame
    // The UI took this frame's press of the key (a focused button was taken with it): getKeyDown
    // answers false for it until the frame ends, so the game does not act on it as well.
    static void useKeyDown(std::string_view key);
    // The text typed this frame (UTF-8), in typing order.
    static const std::string& inputString();
    // Whether a text field wants typed text (the window turns the platform's text input, with
    // its on-screen keyboard, on and off to match).
    static bool textInputWanted();
    static void setTextInputWanted(bool wanted);

    // Whether the app's window has the input focus (and is not minimised); a headless run always
    // has it unless it is told otherwise. focusLostThisFrame: it went away in this frame.
    static bool hasFocus();
    static bool focusLostThisFrame();

    static int screenWidth();
    static int screenHeight();
    static void setScreenSize(int width, int height);

    // "Is this screen point over an element of the user interface?" The UI installs the answer;
    // without one nothing is.
    static bool isPointerOverUi(glm::vec2 screenPoint);
    static void setUiHitTest(std::function<bool(glm::vec2)> hitTest);

    // --- feeding ---
    // Ended and cancelled touches go, the others become Stationary with no delta, the mouse's
    // pressed and released flags clear, and events held back from the last frame apply.
    static void beginFrame();
    static void touchDown(int fingerId, glm::vec2 position);
    static void touchMove(int fingerId, glm::vec2 position);
    static void touchUp(int fingerId, glm::vec2 position);
    static void touchCancel(int fingerId);
    static void mouseMove(glm::vec2 position);
    static void mouseDown(int button, glm::vec2 position);
    static void mouseUp(int button, glm::vec2 position);
    static void mouseWheel(glm::vec2 delta);
    static void keyDown(std::string_view key);
    static void keyUp(std::string_view key);
    static void textInput(std::string_view utf8);
    // The window lost (false) or got back (true) the focus, or was minimised or restored.
    static void focusChanged(bool focused);

    // Gamepads play through the keys, so that the game has one way of aiming, kicking and
    // answering windows: the d-pad and the left stick hold "Left", "Right", "Up" and "Down", A
    // presses "Space" (kick, take the focused button), B and Start press "Escape" (back, pause).
    // Buttons and axes go by SDL's game controller names ("a", "dpleft", "leftx"); every pad
    // plugged in counts as one. A name that is none of SDL's is ignored (false).
    static bool padButtonDown(std::string_view button);
    static bool padButtonUp(std::string_view button);
    // value from -1 (left, up) to 1 (right, down). A stick counts as pushed beyond PAD_PUSH and as
    // let go again below PAD_LET_GO, so a stick resting near the edge does not flicker.
    static bool padAxis(std::string_view axis, float value);
    static constexpr float PAD_PUSH = 0.5f;
    static constexpr float PAD_LET_GO = 0.35f;
    static bool isPadButtonName(std::string_view name);
    static bool isPadAxisName(std::string_view name);
    // The key a pad button plays ("" for one that plays none).
    static std::string_view padButtonKey(std::string_view button);

    // One event as it was fed, for recording a run and playing it back.
    struct FedEvent {
        enum class Type {
            TouchDown,
            TouchMove,
            TouchUp,
            TouchCancel,
            MouseMove,
            MouseDown,
            MouseUp,
            MouseWheel,
            KeyDown,
            KeyUp,
            Text,
            Focus,
            PadButtonDown,
            PadButtonUp,
            PadAxis
        };
        Type type = Type::TouchDown;
        int id = 0;               // finger or button; 1 focused, 0 not, for Focus
        glm::vec2 position{0.0f}; // the wheel's delta for MouseWheel; x the value for PadAxis
        std::string text;         // the key's name, the typed text, the pad's button or axis
    };
    // Hears every event fed from now on (none: empty function).
    static void setFeedListener(std::function<void(const FedEvent&)> listener);
    // While set, the feeding calls above are ignored (a replay is being played: a window's own
    // events must not mix in); feed() still applies.
    static void setLiveFeedIgnored(bool ignored);
    // Applies one recorded event as its feeding call would.
    static void feed(const FedEvent& e);

    // No touches, no buttons, no keys, mouse at (0, 0), screen 1080x1920, no UI hit test (tests).
    // The feed listener and the ignoring of live feeding stay as they are.
    static void reset();
};

} // namespace engine

/*
 * Turns touch, mouse, key and gamepad events into state that a game polls once per frame. Each
 * live call, such as touchDown(), packs its arguments into a FedEvent, asks live() whether it
 * counts, and hands it to feed(). Pointer and key events then go through submit() to apply(),
 * which refuses one that would hide an earlier change of the same frame. Refused events wait in
 * the shared State until beginFrame() clears the one-frame flags and submits them again, so
 * beginFrame() has to run before a new frame's events are fed. Nothing here locks, so calls must
 * not overlap between threads.
 */
#include "engine/platform/Input.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <set>
#include <stdexcept>
#include <string>
#include <tuple>
#include <utility>

namespace engine {
namespace {

// Only events whose order matters have a kind here. Pad input arrives as KeyDown or KeyUp through
// padHold(), while wheel, text and focus change the state directly in feed().
enum class Kind { TouchDown, TouchMove, TouchUp, TouchCancel, MouseMove, MouseDown, MouseUp, KeyDown, KeyUp };

// One queued change. The key is empty for touch and mouse events, and the position means nothing
// for keys and for TouchCancel.
struct InputEvent {
    Kind kind;
    int id; // finger or button
    glm::vec2 position;
    std::string key;
};

constexpr int BUTTONS = 3;
// Events are ordered per channel: one per finger, one for the whole mouse, one per key.
enum class ChannelKind { Finger, Mouse, Key };
using Channel = std::tuple<ChannelKind, int, std::string>;

// `held` lasts across frames, while `pressed` and `released` cover one frame. apply() checks
// before it adds, so a key is at most once in each list.
struct Keys {
    std::vector<std::string> held, pressed, released;
};

bool has(const std::vector<std::string>& list, std::string_view key) {
    return std::find(list.begin(), list.end(), key) != list.end();
}

// The initial values here are also what reset() returns to. The feed listener and the ignore flag
// are kept outside, so a reset leaves them alone.
struct State {
    std::vector<Touch> touches;
    std::array<bool, BUTTONS> held{};
    std::array<bool, BUTTONS> pressed{};
    std::array<bool, BUTTONS> released{};
    glm::vec2 mouse{0.0f};
    glm::vec2 wheel{0.0f};
    Keys keys;
    std::string typed;
    bool textInputWanted = false;
    int width = 1080;
    int height = 1920;
    std::function<bool(glm::vec2)> uiHitTest;
    // Events waiting for the next frame, in order of arrival. heldBackChannels holds the channel
    // of each one, so the two must be filled and emptied together.
    std::vector<InputEvent> heldBack;
    std::set<Channel> heldBackChannels;
    bool focused = true;
    bool focusLost = false;
    std::vector<std::string> usedKeys;
    // Per key, the pad's buttons and stick directions holding it now.
    std::map<std::string, std::set<std::string>, std::less<>> padHolds;
    // Per axis: -1, 0 or 1, as the stick is pushed.
    std::map<std::string, int, std::less<>> axisZones;
};

// Built on the first call, so it can be used from another file's static initialisation too.
State& state() {
    static State s;
    return s;
}

bool isMouse(Kind k) {
    return k == Kind::MouseMove || k == Kind::MouseDown || k == Kind::MouseUp;
}

// Moves and buttons of the mouse share one channel, so a move that follows a waiting click cannot
// overtake it and shift the pointer first. Fingers and keys wait independently of each other.
Channel channelOf(const InputEvent& e) {
    if (e.kind == Kind::KeyDown || e.kind == Kind::KeyUp) {
        return Channel{ChannelKind::Key, 0, e.key};
    }
    return isMouse(e.kind) ? Channel{ChannelKind::Mouse, 0, {}} : Channel{ChannelKind::Finger, e.id, {}};
}

// The pointer goes into the touches vector, so it must not be kept past a push_back or an erase.
Touch* findTouch(int fingerId) {
    auto& touches = state().touches;
    auto it =
        std::find_if(touches.begin(), touches.end(), [&](const Touch& t) { return t.fingerId == fingerId; });
    return it == touches.end() ? nullptr : &*it;
}

bool isOver(TouchPhase p) {
    return p == TouchPhase::Ended || p == TouchPhase::Canceled;
}

void moveTo(Touch& t, glm::vec2 position) {
    // Adds to the delta rather than setting it, so several moves in a frame sum up: x going 10,
    // 15, 12 leaves a delta of +2, the whole way since the frame began.
    t.deltaPosition += position - t.position;
    t.position = position;
}

// Applies the event now, or returns false when it must wait for the next frame.
bool apply(const InputEvent& e) {
    State& s = state();
    switch (e.kind) {
    case Kind::TouchDown: {
        Touch* t = findTouch(e.id);
        if (!t) {
            s.touches.push_back(Touch{e.id, e.position, glm::vec2(0.0f), TouchPhase::Began});
            return true;
        }
        if (isOver(t->phase)) {
            return false; // the finger's end is shown this frame; the new touch starts in the next
        }
        // Turning Began into Moved now would hide the start of the touch from whoever polls this
        // frame, so the second down waits.
        if (t->phase == TouchPhase::Began) {
            return false;
        }
        moveTo(*t, e.position); // a second "down" of a finger already down is a move
        t->phase = TouchPhase::Moved;
        return true;
    }
    case Kind::TouchMove:
    case Kind::TouchUp:
    case Kind::TouchCancel: {
        Touch* t = findTouch(e.id);
        if (!t || isOver(t->phase)) {
            return true; // nothing of this finger is down: dropped
        }
        // A touch shows Began for a full frame. A tap whose down and up arrive together is
        // therefore seen as Began in this frame and Ended in the next.
        if (t->phase == TouchPhase::Began) {
            return false;
        }
        // feed() gives a cancel a zero position, so using it would make the touch jump to the
        // origin. The last known position stays instead.
        if (e.kind != Kind::TouchCancel) {
            moveTo(*t, e.position);
        }
        t->phase = e.kind == Kind::TouchMove ? TouchPhase::Moved
                   : e.kind == Kind::TouchUp ? TouchPhase::Ended
                                             : TouchPhase::Canceled;
        return true;
    }
    case Kind::MouseMove:
        s.mouse = e.position;
        return true;
    case Kind::MouseDown:
    case Kind::MouseUp: {
        // A button outside the tracked range still moves the pointer but changes no flag, which
        // also keeps the array index below in bounds.
        if (e.id < 0 || e.id >= BUTTONS) {
            s.mouse = e.position;
            return true;
        }
        const auto b = static_cast<std::size_t>(e.id);
        // One change per button and frame. Down, up, down arriving at once are spread over three
        // frames. The pointer is set only after this check, so a waiting click does not move it
        // early.
        if (s.pressed[b] || s.released[b]) {
            return false; // this button already changed in this frame
        }
        const bool down = e.kind == Kind::MouseDown;
        s.mouse = e.position;
        // A down for a button already held, or an up for one already released, is accepted without
        // reporting a new press or release.
        if (s.held[b] != down) {
            s.held[b] = down;
            (down ? s.pressed : s.released)[b] = true;
        }
        return true;
    }
    case Kind::KeyDown:
    case Kind::KeyUp: {
        Keys& k = s.keys;
        if (has(k.pressed, e.key) || has(k.released, e.key)) {
            return false; // this key already changed in this frame
        }
        const bool down = e.kind == Kind::KeyDown;
        // Repeated downs of a held key end here with no effect, so key repeat does not count as a
        // new press.
        if (has(k.held, e.key) != down) {
            if (down) {
                k.held.push_back(e.key);
                k.pressed.push_back(e.key);
            } else {
                std::erase(k.held, e.key);
                k.released.push_back(e.key);
            }
        }
        return true;
    }
    }
    return true;
}

void submit(const InputEvent& e) {
    State& s = state();
    const Channel channel = channelOf(e);
    // Once a channel has a waiting event, later ones on it wait too, even if apply() would take
    // them. With down, move and up of one finger in a frame, the down is applied, the move is
    // refused and the up queues behind it.
    if (s.heldBackChannels.count(channel) || !apply(e)) {
        s.heldBack.push_back(e);
        s.heldBackChannels.insert(channel);
    }
}

bool validButton(int button) {
    return button >= 0 && button < BUTTONS;
}

// The accepted button names. Not all of them play a key: "x", for one, is valid but gets an empty
// key from padButtonKey().
constexpr std::string_view PAD_BUTTONS[] = {"a",
                                            "b",
                                            "x",
                                            "y",
                                            "back",
                                            "guide",
                                            "start",
                                            "leftstick",
                                            "rightstick",
                                            "leftshoulder",
                                            "rightshoulder",
                                            "dpup",
                                            "dpdown",
                                            "dpleft",
                                            "dpright",
                                            "misc1",
                                            "paddle1",
                                            "paddle2",
                                            "paddle3",
                                            "paddle4",
                                            "touchpad"};
constexpr std::string_view PAD_AXES[] = {"leftx", "lefty", "rightx", "righty", "lefttrigger", "righttrigger"};

// A pad's button or stick direction (`source`) begins or stops holding a key; the key goes down
// with the first source and up with the last, so the d-pad and the stick can share it.
void padHold(const std::string& source, std::string_view key, bool down) {
    // Buttons and axes without a key arrive here with an empty one and hold nothing.
    if (key.empty()) {
        return;
    }
    State& s = state();
    auto it = s.padHolds.find(key);
    if (it == s.padHolds.end()) {
        it = s.padHolds.emplace(std::string(key), std::set<std::string>{}).first;
    }
    // Only the change between no source and some source is submitted. With "b" and "start" both
    // holding Escape, letting go of "b" leaves one source, so no KeyUp follows until "start" is
    // let go as well. Releasing a source that was not holding changes nothing.
    const bool wasHeld = !it->second.empty();
    if (down) {
        it->second.insert(source);
    } else {
        it->second.erase(source);
    }
    const bool held = !it->second.empty();
    if (held != wasHeld) {
        submit({held ? Kind::KeyDown : Kind::KeyUp, 0, glm::vec2(0.0f), std::string(key)});
    }
}

// The stick's direction for a value, given the one it had (pushed beyond PAD_PUSH, let go below
// PAD_LET_GO, as it was in between).
int axisZone(int was, float value) {
    // NaN or infinity counts as a centred stick, so a bad reading lets the key go instead of
    // leaving it held.
    if (!std::isfinite(value)) {
        return 0;
    }
    const float v = std::clamp(value, -1.f, 1.f);
    if (std::abs(v) >= Input::PAD_PUSH) {
        return v < 0.f ? -1 : 1;
    }
    if (std::abs(v) < Input::PAD_LET_GO) {
        return 0;
    }
    // Between the two limits the old zone stays only if the stick is on the same side. From 1, a
    // small positive value keeps 1 and a small negative one gives 0; from 0, either gives 0. This
    // stops a stick resting near a limit from flickering.
    return (v < 0.f) == (was < 0) ? was : 0;
}

// An axis that has not moved yet counts as centred, and asking does not add it to the map.
int zoneOf(std::string_view axis) {
    const auto& zones = state().axisZones;
    const auto it = zones.find(axis);
    return it == zones.end() ? 0 : it->second;
}

// The keys an axis plays at its two ends.
std::pair<std::string_view, std::string_view> axisKeys(std::string_view axis) {
    if (axis == "leftx") {
        return {"Left", "Right"};
    }
    if (axis == "lefty") {
        return {"Up", "Down"};
    }
    // The other axes have no keys. Their zones are still tracked, and padHold() drops the empty
    // key.
    return {};
}

void applyAxis(const std::string& axis, float value) {
    const int was = zoneOf(axis);
    const int now = axisZone(was, value);
    if (now == was) {
        return;
    }
    state().axisZones[axis] = now;
    const auto [lowKey, highKey] = axisKeys(axis);
    // The old side is released before the new one is held, as a stick can jump from one end to the
    // other between two readings. For "leftx" going from -1 to 1, source "leftx-" lets go of Left,
    // then "leftx+" holds Right.
    if (was != 0) {
        padHold(axis + (was < 0 ? "-" : "+"), was < 0 ? lowKey : highKey, false);
    }
    if (now != 0) {
        padHold(axis + (now < 0 ? "-" : "+"), now < 0 ? lowKey : highKey, true);
    }
}

} // namespace

bool Input::isPadButtonName(std::string_view name) {
    return std::find(std::begin(PAD_BUTTONS), std::end(PAD_BUTTONS), name) != std::end(PAD_BUTTONS);
}

bool Input::isPadAxisName(std::string_view name) {
    return std::find(std::begin(PAD_AXES), std::end(PAD_AXES), name) != std::end(PAD_AXES);
}

// An empty result means that the button is known to play no key, or is not known at all;
// isPadButtonName() tells the two apart.
std::string_view Input::padButtonKey(std::string_view button) {
    if (button == "a") {
        return "Space";
    }
    if (button == "b" || button == "start") {
        return "Escape";
    }
    if (button == "dpleft") {
        return "Left";
    }
    if (button == "dpright") {
        return "Right";
    }
    if (button == "dpup") {
        return "Up";
    }
    if (button == "dpdown") {
        return "Down";
    }
    return {};
}

int Input::touchCount() {
    return static_cast<int>(state().touches.size());
}

// Returns a copy, so it stays as it was when later events change the touch. An index can mean
// another finger after beginFrame() removes ended touches, so follow a finger by its fingerId.
Touch Input::getTouch(int index) {
    if (index < 0 || index >= touchCount()) {
        throw std::out_of_range("touch index " + std::to_string(index) + " out of range (touchCount " +
                                std::to_string(touchCount()) + ")");
    }
    return state().touches[static_cast<std::size_t>(index)];
}

// Refers to the live list, which feeding and beginFrame() change; do not feed events while
// iterating over it.
const std::vector<Touch>& Input::touches() {
    return state().touches;
}

// An unknown button reads as not pressed instead of throwing, unlike a bad index in getTouch().
bool Input::getMouseButtonDown(int button) {
    return validButton(button) && state().pressed[static_cast<std::size_t>(button)];
}
bool Input::getMouseButton(int button) {
    return validButton(button) && state().held[static_cast<std::size_t>(button)];
}
bool Input::getMouseButtonUp(int button) {
    return validButton(button) && state().released[static_cast<std::size_t>(button)];
}
glm::vec2 Input::mousePosition() {
    return state().mouse;
}
glm::vec2 Input::mouseScrollDelta() {
    return state().wheel;
}

bool Input::getKeyDown(std::string_view key) {
    return has(state().keys.pressed, key) && !has(state().usedKeys, key);
}
// Hides the press from later getKeyDown() calls until the next beginFrame(), so one press is not
// acted on twice. getKey() and getKeyUp() still report the key.
void Input::useKeyDown(std::string_view key) {
    if (!has(state().usedKeys, key)) {
        state().usedKeys.emplace_back(key);
    }
}
bool Input::getKey(std::string_view key) {
    return has(state().keys.held, key);
}
bool Input::getKeyUp(std::string_view key) {
    return has(state().keys.released, key);
}
// All text fed since the last beginFrame(), joined in order. The reference sees later changes, so
// copy the text to keep it.
const std::string& Input::inputString() {
    return state().typed;
}
bool Input::textInputWanted() {
    return state().textInputWanted;
}
void Input::setTextInputWanted(bool wanted) {
    state().textInputWanted = wanted;
}

int Input::screenWidth() {
    return state().width;
}
int Input::screenHeight() {
    return state().height;
}
void Input::setScreenSize(int width, int height) {
    // Checked before either value is stored, so a refused size leaves the old one whole.
    if (width <= 0 || height <= 0) {
        throw std::invalid_argument("screen size must be positive, got " + std::to_string(width) + "x" +
                                    std::to_string(height));
    }
    state().width = width;
    state().height = height;
}

// Without a hit test no point counts as over the UI.
bool Input::isPointerOverUi(glm::vec2 screenPoint) {
    const auto& hit = state().uiHitTest;
    return hit ? hit(screenPoint) : false;
}
void Input::setUiHitTest(std::function<bool(glm::vec2)> hitTest) {
    state().uiHitTest = std::move(hitTest);
}

void Input::beginFrame() {
    State& s = state();
    // Ended and canceled touches have had their frame by now. They must go before the loop below,
    // which would turn them into Stationary touches that never end.
    std::erase_if(s.touches, [](const Touch& t) { return isOver(t.phase); });
    for (Touch& t : s.touches) {
        t.phase = TouchPhase::Stationary;
        t.deltaPosition = glm::vec2(0.0f);
    }
    // The one-frame flags are cleared before the waiting events are submitted, because apply()
    // refuses a button or key that still has one set.
    s.pressed.fill(false);
    s.released.fill(false);
    s.focusLost = false;
    s.wheel = glm::vec2(0.0f);
    s.typed.clear();
    s.keys.pressed.clear();
    s.keys.released.clear();
    s.usedKeys.clear();
    // The queue is moved to a local list because submit() may add to heldBack during the loop. The
    // channels are cleared too, or each event would be held back again unread.
    std::vector<InputEvent> waiting;
    waiting.swap(s.heldBack);
    s.heldBackChannels.clear();
    // Events can wait for several frames: of a waiting key up and key down, the up is applied now
    // and the down is queued again for the next frame.
    for (const InputEvent& e : waiting) {
        submit(e);
    }
}

namespace {

std::function<void(const Input::FedEvent&)>& feedListener() {
    static std::function<void(const Input::FedEvent&)> listener;
    return listener;
}
bool& liveFeedIgnored() {
    static bool ignored = false;
    return ignored;
}

// A live feeding call: heard by the listener and applied, unless live feeding is ignored.
bool live(const Input::FedEvent& e) {
    // Ignored events do not reach the listener either, so a recording made through it does not
    // contain them.
    if (liveFeedIgnored()) {
        return false;
    }
    // The listener runs before the caller feeds the event, so the state it can poll is still the
    // one from before.
    if (feedListener()) {
        feedListener()(e);
    }
    return true;
}

} // namespace

void Input::setFeedListener(std::function<void(const FedEvent&)> listener) {
    feedListener() = std::move(listener);
}
void Input::setLiveFeedIgnored(bool ignored) {
    liveFeedIgnored() = ignored;
}

// Neither calls the listener nor looks at the ignore flag, so a replay can drive the input through
// here while live calls are shut out.
void Input::feed(const FedEvent& e) {
    using T = FedEvent::Type;
    switch (e.type) {
    case T::TouchDown:
        submit({Kind::TouchDown, e.id, e.position, {}});
        break;
    case T::TouchMove:
        submit({Kind::TouchMove, e.id, e.position, {}});
        break;
    case T::TouchUp:
        submit({Kind::TouchUp, e.id, e.position, {}});
        break;
    case T::TouchCancel:
        submit({Kind::TouchCancel, e.id, glm::vec2(0.0f), {}});
        break;
    case T::MouseMove:
        submit({Kind::MouseMove, 0, e.position, {}});
        break;
    case T::MouseDown:
        submit({Kind::MouseDown, e.id, e.position, {}});
        break;
    case T::MouseUp:
        submit({Kind::MouseUp, e.id, e.position, {}});
        break;
    case T::MouseWheel:
        // The position field carries the wheel's movement here, and several movements in one frame
        // add up.
        state().wheel += e.position;
        break;
    case T::KeyDown:
        submit({Kind::KeyDown, 0, glm::vec2(0.0f), e.text});
        break;
    case T::KeyUp:
        submit({Kind::KeyUp, 0, glm::vec2(0.0f), e.text});
        break;
    case T::Text:
        state().typed += e.text;
        break;
    case T::PadButtonDown:
    case T::PadButtonUp:
        // The name is checked again because feed() can be called directly, without passing
        // padButtonDown() or padButtonUp().
        if (isPadButtonName(e.text)) {
            padHold(e.text, padButtonKey(e.text), e.type == T::PadButtonDown);
        }
        break;
    case T::PadAxis:
        if (isPadAxisName(e.text)) {
            applyAxis(e.text, e.position.x);
        }
        break;
    case T::Focus:
        // Set only on the change from focused to unfocused. It stays set until beginFrame() even
        // if focus returns within the same frame.
        if (state().focused && e.id == 0) {
            state().focusLost = true;
        }
        state().focused = e.id != 0;
        break;
    }
}

bool Input::hasFocus() {
    return state().focused;
}

bool Input::focusLostThisFrame() {
    return state().focusLost;
}

void Input::focusChanged(bool focused) {
    // Focus travels in the id field, 1 for gained and 0 for lost, as feed() reads it.
    const FedEvent e{FedEvent::Type::Focus, focused ? 1 : 0, glm::vec2(0.0f), {}};
    if (live(e)) {
        feed(e);
    }
}

void Input::touchDown(int fingerId, glm::vec2 position) {
    const FedEvent e{FedEvent::Type::TouchDown, fingerId, position, {}};
    if (live(e)) {
        feed(e);
    }
}
void Input::touchMove(int fingerId, glm::vec2 position) {
    const FedEvent e{FedEvent::Type::TouchMove, fingerId, position, {}};
    if (live(e)) {
        feed(e);
    }
}
void Input::touchUp(int fingerId, glm::vec2 position) {
    const FedEvent e{FedEvent::Type::TouchUp, fingerId, position, {}};
    if (live(e)) {
        feed(e);
    }
}
void Input::touchCancel(int fingerId) {
    const FedEvent e{FedEvent::Type::TouchCancel, fingerId, glm::vec2(0.0f), {}};
    if (live(e)) {
        feed(e);
    }
}
void Input::mouseMove(glm::vec2 position) {
    const FedEvent e{FedEvent::Type::MouseMove, 0, position, {}};
    if (live(e)) {
        feed(e);
    }
}
void Input::mouseDown(int button, glm::vec2 position) {
    const FedEvent e{FedEvent::Type::MouseDown, button, position, {}};
    if (live(e)) {
        feed(e);
    }
}
void Input::mouseUp(int button, glm::vec2 position) {
    const FedEvent e{FedEvent::Type::MouseUp, button, position, {}};
    if (live(e)) {
        feed(e);
    }
}
void Input::mouseWheel(glm::vec2 delta) {
    const FedEvent e{FedEvent::Type::MouseWheel, 0, delta, {}};
    if (live(e)) {
        feed(e);
    }
}
void Input::keyDown(std::string_view key) {
    // The key is copied into the event, so a held-back event does not depend on the caller's text.
    const FedEvent e{FedEvent::Type::KeyDown, 0, glm::vec2(0.0f), std::string(key)};
    if (live(e)) {
        feed(e);
    }
}
void Input::keyUp(std::string_view key) {
    const FedEvent e{FedEvent::Type::KeyUp, 0, glm::vec2(0.0f), std::string(key)};
    if (live(e)) {
        feed(e);
    }
}
void Input::textInput(std::string_view utf8) {
    const FedEvent e{FedEvent::Type::Text, 0, glm::vec2(0.0f), std::string(utf8)};
    if (live(e)) {
        feed(e);
    }
}

// The result says whether the name is known, not whether the press was applied: it is true even
// while live feeding is ignored.
bool Input::padButtonDown(std::string_view button) {
    if (!isPadButtonName(button)) {
        return false;
    }
    const FedEvent e{FedEvent::Type::PadButtonDown, 0, glm::vec2(0.0f), std::string(button)};
    if (live(e)) {
        feed(e);
    }
    return true;
}
bool Input::padButtonUp(std::string_view button) {
    if (!isPadButtonName(button)) {
        return false;
    }
    const FedEvent e{FedEvent::Type::PadButtonUp, 0, glm::vec2(0.0f), std::string(button)};
    if (live(e)) {
        feed(e);
    }
    return true;
}
bool Input::padAxis(std::string_view axis, float value) {
    if (!isPadAxisName(axis)) {
        return false;
    }
    // A stick sends a stream of small moves; only those that change what it holds are fed (and
    // recorded), so a replay stays small.
    if (axisZone(zoneOf(axis), value) == zoneOf(axis)) {
        // True because the axis name is valid, although nothing was fed.
        return true;
    }
    const FedEvent e{FedEvent::Type::PadAxis, 0, glm::vec2(value, 0.0f), std::string(axis)};
    if (live(e)) {
        feed(e);
    }
    return true;
}

// Drops held keys, touches and waiting events without reporting any release, and also clears the
// UI hit test and restores the default screen size. Callers that need those must set them again.
void Input::reset() {
    state() = State{};
}

} // namespace engine

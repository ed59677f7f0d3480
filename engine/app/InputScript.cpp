/*
 * Turns a JSON list of timed input events into calls on Input, so that a run can be driven without
 * a player. parseInputScript reads the text in one pass, checks every event in full and returns
 * the events sorted by time; what it rejects ends in a UsageError before a single event is fed.
 * ScriptedInput::beforeFrame then walks that sorted list with next_, feeding the events whose time
 * has come. Taps name a button instead of a point, so they are resolved against the UI at the
 * moment they are fed, with a finger that nothing else in the frame uses. Problems found that late
 * are logged and the event is dropped, while the run goes on.
 */
#include "engine/app/InputScript.h"

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/platform/Input.h"
#include "engine/platform/Json.h"
#include "engine/ui/Button.h"
#include "engine/ui/UiEventSystem.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <set>
#include <string>

namespace engine {
namespace {

// Mouse and touch have separate vocabularies: "began" is a touch phase but gives nullopt for a
// mouse, and a mouse has no cancel. Each touch phase is also accepted under shorter or alternative
// spellings. The match is exact, so case matters, and the caller turns nullopt into its own error.
std::optional<ScriptEvent::Phase> phaseOf(ScriptEvent::Device device, const std::string& text) {
    using P = ScriptEvent::Phase;
    if (device == ScriptEvent::Device::Mouse) {
        if (text == "down") {
            return P::Down;
        }
        if (text == "move") {
            return P::Move;
        }
        if (text == "up") {
            return P::Up;
        }
        return std::nullopt;
    }
    if (text == "began" || text == "down") {
        return P::Down;
    }
    if (text == "moved" || text == "move") {
        return P::Move;
    }
    if (text == "ended" || text == "up") {
        return P::Up;
    }
    if (text == "canceled" || text == "cancelled" || text == "cancel") {
        return P::Cancel;
    }
    return std::nullopt;
}

// Builds a script's JSON in one pass, as nlohmann's own DOM parser does, with the checks that
// parseJson makes (nesting depth, a member named twice). parseJson's callback parser looks through
// the whole enclosing list at the end of every object, so a script of many events took quadratic
// time to read.
class ScriptJsonBuilder : public nlohmann::json_sax<Json> {
public:
    // Keeps only a view of the source name, which must outlive the builder; it is used as the
    // prefix of the error messages.
    explicit ScriptJsonBuilder(std::string_view source) : source_(source) {}

    // Moves the finished tree out, so it is good for one call, after the parse has ended.
    Json take() { return std::move(root_); }

    bool null() override { return value(Json(nullptr)); }
    bool boolean(bool v) override { return value(Json(v)); }
    bool number_integer(number_integer_t v) override { return value(Json(v)); }
    bool number_unsigned(number_unsigned_t v) override { return value(Json(v)); }
    bool number_float(number_float_t v, const string_t&) override { return value(Json(v)); }
    bool string(string_t& v) override { return value(Json(std::move(v))); }
    bool binary(binary_t& v) override { return value(Json::binary(std::move(v))); }
    bool start_object(std::size_t) override { return open(Json::object()); }
    bool start_array(std::size_t) override { return open(Json::array()); }
    bool end_object() override { return close(); }
    bool end_array() override { return close(); }
    bool key(string_t& k) override {
        Frame& f = frames_.back();
        // The set belongs to one open object, so "t" may occur in every event of the list but only
        // once in each.
        if (!f.keys.insert(k).second) {
            throw UsageError(std::string(source_) + ": member \"" + k + "\" occurs twice in an object");
        }
        f.key = k;
        return true;
    }
    // Throws instead of returning false, so a syntax error leaves sax_parse as a UsageError and no
    // half-built tree is ever taken.
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception& e) override {
        throw UsageError(std::string(source_) + ": " + json_detail::strippedMessage(e));
    }

private:
    // One open object or array. `container` points into the tree under root_, and stays valid
    // because values are added only to the innermost open container: a list cannot grow, and so
    // move its elements, while one of those elements is still open. `keys` and `key` are used by
    // objects only.
    struct Frame {
        Json* container;
        std::set<std::string> keys;
        std::string key;
    };

    // Where the next value goes: the root, the end of the open list, or the open object's member.
    Json* place(Json&& v) {
        if (frames_.empty()) {
            root_ = std::move(v);
            return &root_;
        }
        Frame& f = frames_.back();
        if (f.container->is_array()) {
            f.container->push_back(std::move(v));
            return &f.container->back();
        }
        // key() has already refused a repeated name, so this creates the member and never
        // overwrites an earlier value.
        Json& member = (*f.container)[f.key];
        member = std::move(v);
        return &member;
    }
    bool value(Json&& v) {
        place(std::move(v));
        return true;
    }
    bool open(Json&& container) {
        // Checked before the push: with MAX_JSON_DEPTH containers open, one more is refused, so
        // exactly that many levels are allowed.
        if (frames_.size() >= static_cast<std::size_t>(MAX_JSON_DEPTH)) {
            throw UsageError(std::string(source_) + ": objects and arrays nested more than " +
                             std::to_string(MAX_JSON_DEPTH) + " deep");
        }
        // The frame needs the address of the container as stored in the tree, not of the
        // parameter, which has been moved from.
        Json* placed = place(std::move(container));
        frames_.push_back(Frame{placed, {}, {}});
        return true;
    }
    bool close() {
        // The container was put in its place when it was opened, so closing it only makes its
        // parent the target of the next value again.
        frames_.pop_back();
        return true;
    }

    std::string_view source_;
    Json root_;
    std::vector<Frame> frames_;
};

Json readScriptJson(std::string_view text, std::string_view source) {
    // The size is checked before parsing, so an oversized text costs no time or memory for a tree.
    if (text.size() > MAX_JSON_TEXT_SIZE) {
        throw UsageError(std::string(source) + ": " + std::to_string(text.size()) + " bytes, more than the " +
                         std::to_string(MAX_JSON_TEXT_SIZE) + " a JSON text may have");
    }
    ScriptJsonBuilder builder(source);
    // The result can be ignored: the builder's handlers either return true or throw.
    Json::sax_parse(text.begin(), text.end(), &builder);
    return builder.take();
}

// Accepts integers and fractions alike, so 2 and 2.0 are the same time; `where` names the event
// and member in the message.
double finiteNumber(const Json& j, const std::string& where) {
    if (!j.is_number()) {
        throw UsageError(where + ": expected a number, found " + std::string(j.type_name()));
    }
    const double v = j.get<double>();
    if (!std::isfinite(v)) {
        throw UsageError(where + ": not a finite number");
    }
    return v;
}

} // namespace

void ScriptedInput::beforeFrame() {
    // The new input frame has to begin before anything is fed into it. The extra feed comes next,
    // so that the touches it makes are among those counted as held when a tap looks for a finger.
    Input::beginFrame();
    if (extraFeed_) {
        extraFeed_();
    }
    // The small margin absorbs rounding in the clock: with an event at 0.5 and a clock reading
    // 0.4999999999, the event still runs in this frame and not one frame late.
    const double now = Time::realtimeAsDouble() + 1e-9;
    if (next_ < events_.size() && events_[next_].t <= now) {
        // The fingers held now: a tap takes one that none of them uses.
        fingersInUse_.clear();
        for (const Touch& t : Input::touches()) {
            fingersInUse_.insert(t.fingerId);
        }
        freeFinger_ = 0;
    }
    // Relies on the events being sorted by time: the loop stops at the first one that is not due
    // yet. Several events may be fed in one frame, for instance after a long one.
    while (next_ < events_.size() && events_[next_].t <= now) {
        if (events_[next_].device == ScriptEvent::Device::Tap && !fingerFree()) {
            // Every finger of the hand is down in this frame: the tap, and what follows it, waits
            // for the next frame, as the UI takes no more fingers than that either.
            break;
        }
        // next_ moves on before the event is fed, so an event that fails is not tried again in the
        // next frame.
        feed(events_[next_++]);
    }
}

// The names a script's key event may use, matched exactly. The parser checks against this list and
// prints it in the error for an unknown key. It is built on the first call and the reference stays
// valid afterwards.
const std::vector<std::string>& scriptKeyNames() {
    static const std::vector<std::string> names = {"Return", "Escape", "BackSpace", "Tab",  "Space", "Delete",
                                                   "Left",   "Right",  "Up",        "Down", "Home",  "End"};
    return names;
}

// Moves freeFinger_ up to the lowest finger not in use and tells whether it is below the UI's
// limit. Calling it again without taking the finger changes nothing.
bool ScriptedInput::fingerFree() {
    // Every finger below freeFinger_ is taken for the rest of the frame, so the search goes on
    // from there: many taps in one frame cost no more than one each.
    while (fingersInUse_.count(freeFinger_)) {
        ++freeFinger_;
    }
    return freeFinger_ < UiEventSystem::MAX_POINTERS;
}

// Precondition: fingerFree() was true, which beforeFrame checks before it feeds a tap. The finger
// stays taken for the frame even though the tap lifts it at once. With fingers 0 and 2 held, a
// first tap takes 1; the next search passes 1 and 2, and a second tap takes 3, if the limit allows
// it.
int ScriptedInput::takeFreeFinger() {
    fingerFree();
    fingersInUse_.insert(freeFinger_);
    return freeFinger_;
}

void ScriptedInput::tap(const std::string& name) {
    const std::vector<Button*> buttons = UiEventSystem::findButtons(name);
    if (buttons.empty()) {
        log::error("script: no active, interactable button named \"" + name + "\" to tap");
        return;
    }
    // A finger can press only what it can reach: the button's middle on the screen, with nothing
    // over it. Of several buttons of that name, the first that can be reached is pressed.
    for (const Button* b : buttons) {
        // The finger is taken only once a reachable button is found, so a tap that fails uses none
        // up.
        if (const std::optional<glm::vec2> point = UiEventSystem::reachablePoint(*b)) {
            // Down and up at once, through the touches a finger makes: the input state shows the
            // press in this frame and the release in the next, as for a quick finger.
            const int finger = takeFreeFinger();
            Input::touchDown(finger, *point);
            Input::touchUp(finger, *point);
            return;
        }
    }
    log::error("script: button \"" + name + "\" is not reachable");
}

// The meaning of the event's fields depends on the device: `text` holds typed text or the name of
// a key, button or axis, and `id` holds a mouse button, a finger, or for focus 1 or 0.
void ScriptedInput::feed(const ScriptEvent& e) {
    using P = ScriptEvent::Phase;
    switch (e.device) {
    case ScriptEvent::Device::Text:
        Input::textInput(e.text);
        return;
    case ScriptEvent::Device::Key:
        // The two conditions overlap for Press, which is neither Up nor Down and so sends both
        // calls, the down first. Down and Up each send only their own.
        if (e.phase != P::Up) {
            Input::keyDown(e.text);
        }
        if (e.phase != P::Down) {
            Input::keyUp(e.text);
        }
        return;
    case ScriptEvent::Device::Tap:
        tap(e.text);
        return;
    case ScriptEvent::Device::Focus:
        Input::focusChanged(e.id != 0);
        return;
    case ScriptEvent::Device::PadButton:
        // Gamepad names are checked here and not by the parser, so a wrong one is an error in the
        // log and the run continues, whereas an unknown key name stops the script from loading.
        if (!Input::isPadButtonName(e.text)) {
            log::error("script: no gamepad button \"" + e.text + "\"");
            return;
        }
        if (e.phase != P::Up) {
            Input::padButtonDown(e.text);
        }
        if (e.phase != P::Down) {
            Input::padButtonUp(e.text);
        }
        return;
    case ScriptEvent::Device::PadAxis:
        if (!Input::isPadAxisName(e.text)) {
            log::error("script: no gamepad axis \"" + e.text + "\"");
            return;
        }
        Input::padAxis(e.text, e.value);
        return;
    // Mouse and Touch leave the switch here and are handled below by phase.
    default:
        break;
    }
    if (e.device == ScriptEvent::Device::Mouse) {
        switch (e.phase) {
        case P::Down:
            Input::mouseDown(e.id, e.position);
            break;
        case P::Up:
            Input::mouseUp(e.id, e.position);
            break;
        case P::Move:
        // The parser gives a mouse only Down, Move and Up; the other two phases just move the
        // pointer and touch no button.
        case P::Cancel:
        case P::Press:
            Input::mouseMove(e.position);
            break;
        }
        return;
    }
    // Marks the finger even when this event lifts it, so that a tap later in the same frame does
    // not reuse it.
    fingersInUse_.insert(e.id);
    switch (e.phase) {
    case P::Down:
        Input::touchDown(e.id, e.position);
        break;
    case P::Move:
        Input::touchMove(e.id, e.position);
        break;
    case P::Up:
        Input::touchUp(e.id, e.position);
        break;
    case P::Cancel:
    case P::Press:
        Input::touchCancel(e.id);
        break;
    }
}

// Errors name an event by its position in the file, counted from 0, which holds because sorting
// comes last. An empty list is valid and gives no events.
std::vector<ScriptEvent> parseInputScript(std::string_view jsonText, std::string_view source) {
    const Json root = readScriptJson(jsonText, source);
    if (!root.is_array()) {
        throw UsageError(std::string(source) + ": expected a JSON list of input events, found " +
                         root.type_name());
    }
    std::vector<ScriptEvent> events;
    for (std::size_t i = 0; i < root.size(); ++i) {
        const std::string where = std::string(source) + ": event " + std::to_string(i);
        const Json& e = root[i];
        if (!e.is_object()) {
            throw UsageError(where + ": expected an object, found " + std::string(e.type_name()));
        }
        for (const auto& item : e.items()) {
            const std::string& key = item.key(); // a plain name: clang 14 cannot capture a binding
            static const char* known[] = {"t",      "type", "phase", "x",       "y",    "id",
                                          "button", "text", "key",   "focused", "axis", "value"};
            // A misspelt member is an error instead of being silently ignored. This pass knows the
            // names of all types together; `only` below narrows them to the event's own type.
            if (std::none_of(std::begin(known), std::end(known), [&](const char* k) { return key == k; })) {
                throw UsageError(where + ": unknown member \"" + key + "\"");
            }
        }
        // Returns a reference into `root`, so no copy is made and it stays valid for the whole
        // parse.
        const auto member = [&](const char* name) -> const Json& {
            if (!e.contains(name)) {
                throw UsageError(where + ": missing \"" + name + "\"");
            }
            return e.at(name);
        };
        ScriptEvent out;
        out.t = finiteNumber(member("t"), where + " \"t\"");
        if (out.t < 0) {
            throw UsageError(where + ": \"t\" must not be negative");
        }
        // Not checked to be a string here: a value of another kind equals none of the names below
        // and ends in the error that lists the valid types.
        const Json& type = member("type");
        // Members that only some types have.
        const auto only = [&](std::initializer_list<const char*> allowed) {
            // "t" and "type" are left out of this list because every event has them. A tap with an
            // "x", for example, passes the check for known names and is refused here.
            for (const char* name :
                 {"phase", "x", "y", "id", "button", "text", "key", "focused", "axis", "value"}) {
                if (e.contains(name) && std::none_of(allowed.begin(), allowed.end(), [&](const char* a) {
                        return std::string_view(a) == name;
                    })) {
                    throw UsageError(where + ": \"" + name + "\" does not belong to a " + type.dump() +
                                     " event");
                }
            }
        };
        const auto stringMember = [&](const char* name) {
            const Json& v = member(name);
            if (!v.is_string()) {
                throw UsageError(where + " \"" + name + "\": expected a string, found " +
                                 std::string(v.type_name()));
            }
            return v.get<std::string>();
        };
        if (type == "text") {
            only({"text"});
            out.device = ScriptEvent::Device::Text;
            out.text = stringMember("text");
            events.push_back(out);
            continue;
        }
        if (type == "focus") {
            only({"focused"});
            const Json& focused = member("focused");
            if (!focused.is_boolean()) {
                throw UsageError(where + " \"focused\": expected true or false, found " +
                                 std::string(focused.type_name()));
            }
            out.device = ScriptEvent::Device::Focus;
            out.id = focused.get<bool>() ? 1 : 0;
            events.push_back(out);
            continue;
        }
        if (type == "tap") {
            only({"button"});
            out.device = ScriptEvent::Device::Tap;
            out.text = stringMember("button");
            events.push_back(out);
            continue;
        }
        if (type == "key") {
            only({"key", "phase"});
            out.device = ScriptEvent::Device::Key;
            out.text = stringMember("key");
            const auto& names = scriptKeyNames();
            if (std::find(names.begin(), names.end(), out.text) == names.end()) {
                std::string list;
                for (const std::string& n : names) {
                    list += (list.empty() ? "" : ", ") + n;
                }
                throw UsageError(where + ": unknown key \"" + out.text + "\" (keys: " + list + ")");
            }
            // Without a "phase" the key goes down and up in the same frame; a script that wants it
            // held gives a "down" and a later "up".
            out.phase = ScriptEvent::Phase::Press;
            if (e.contains("phase")) {
                const std::string p = stringMember("phase");
                if (p != "down" && p != "up") {
                    throw UsageError(where + ": a key's \"phase\" is \"down\" or \"up\", found \"" + p +
                                     "\"");
                }
                out.phase = p == "down" ? ScriptEvent::Phase::Down : ScriptEvent::Phase::Up;
            }
            events.push_back(out);
            continue;
        }
        if (type == "gamepad") {
            // The presence of "axis" decides which kind of gamepad event this is, so an event with
            // both "axis" and "button" is refused by `only`.
            if (e.contains("axis")) {
                only({"axis", "value"});
                out.device = ScriptEvent::Device::PadAxis;
                out.text = stringMember("axis");
                const double v = finiteNumber(member("value"), where + " \"value\"");
                if (v < -1.0 || v > 1.0) {
                    throw UsageError(where + ": an axis's \"value\" goes from -1 to 1");
                }
                out.value = static_cast<float>(v);
                events.push_back(out);
                continue;
            }
            only({"button", "phase"});
            out.device = ScriptEvent::Device::PadButton;
            out.text = stringMember("button");
            out.phase = ScriptEvent::Phase::Press;
            if (e.contains("phase")) {
                const std::string p = stringMember("phase");
                if (p != "down" && p != "up") {
                    throw UsageError(
                        where + ": a gamepad button's \"phase\" is \"down\" or \"up\", found \"" + p + "\"");
                }
                out.phase = p == "down" ? ScriptEvent::Phase::Down : ScriptEvent::Phase::Up;
            }
            events.push_back(out);
            continue;
        }
        if (type == "mouse") {
            out.device = ScriptEvent::Device::Mouse;
        } else if (type == "touch") {
            out.device = ScriptEvent::Device::Touch;
        } else {
            throw UsageError(where +
                             ": \"type\" must be \"mouse\", \"touch\", \"tap\", \"text\", \"key\", "
                             "\"gamepad\" or \"focus\", found " +
                             type.dump());
        }
        only({"phase", "x", "y", "id", "button"});
        const Json& phase = member("phase");
        // A phase that is not a string becomes nullopt too, so both mistakes share one message,
        // where dump() can print either.
        const auto parsedPhase =
            phase.is_string() ? phaseOf(out.device, phase.get<std::string>()) : std::nullopt;
        if (!parsedPhase) {
            throw UsageError(where + ": unknown " + type.get<std::string>() + " phase " + phase.dump());
        }
        out.phase = *parsedPhase;
        const char* idName = out.device == ScriptEvent::Device::Mouse ? "button" : "id";
        const char* otherIdName = out.device == ScriptEvent::Device::Mouse ? "id" : "button";
        // `only` let both "id" and "button" through, as mouse and touch share that call; the one
        // that belongs to the other device is refused here.
        if (e.contains(otherIdName)) {
            throw UsageError(where + ": \"" + otherIdName + "\" does not belong to a " +
                             type.get<std::string>() + " event");
        }
        if (e.contains(idName)) {
            try {
                // The member is optional: without it the event keeps ScriptEvent's default id. A
                // failed conversion is rethrown as UsageError, so callers see one kind of error
                // for a bad script.
                out.id = jsonAs<int>(e.at(idName), where + " \"" + idName + "\"");
            } catch (const JsonError& err) {
                throw UsageError(err.what());
            }
            if (out.device == ScriptEvent::Device::Mouse && (out.id < 0 || out.id > 2)) {
                throw UsageError(where + ": \"button\" must be 0, 1 or 2");
            }
            // The same limit as in fingerFree, so scripted touches and taps draw on the same set
            // of fingers.
            if (out.device == ScriptEvent::Device::Touch &&
                (out.id < 0 || out.id >= UiEventSystem::MAX_POINTERS)) {
                throw UsageError(where + ": \"id\" must be a finger from 0 to " +
                                 std::to_string(UiEventSystem::MAX_POINTERS - 1));
            }
        }
        // A cancelled touch needs no position, but half of one is refused: a cancel with only "x"
        // fails because "y" is missing.
        const bool positionNeeded = out.phase != ScriptEvent::Phase::Cancel;
        if (positionNeeded || e.contains("x") || e.contains("y")) {
            out.position.x = static_cast<float>(finiteNumber(member("x"), where + " \"x\""));
            out.position.y = static_cast<float>(finiteNumber(member("y"), where + " \"y\""));
        }
        events.push_back(out);
    }
    // beforeFrame needs ascending times, while the file may list events in any order. The sort
    // must be stable: a "down" and an "up" both at 1.0 keep their order in the file, where the
    // reverse would release before pressing.
    std::stable_sort(events.begin(), events.end(),
                     [](const ScriptEvent& a, const ScriptEvent& b) { return a.t < b.t; });
    return events;
}

} // namespace engine

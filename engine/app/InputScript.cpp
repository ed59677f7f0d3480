#include "engine/app/InputScript.h"

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/platform/Input.h"
#include "engine/platform/Json.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiEventSystem.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>

namespace engine {
namespace {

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
    Input::beginFrame();
    if (extraFeed_) {
        extraFeed_();
    }
    const double now = Time::realtimeAsDouble() + 1e-9;
    while (next_ < events_.size() && events_[next_].t <= now) {
        feed(events_[next_++]);
    }
}

const std::vector<std::string>& scriptKeyNames() {
    static const std::vector<std::string> names = {"Return", "Escape", "BackSpace", "Tab",  "Space", "Delete",
                                                   "Left",   "Right",  "Up",        "Down", "Home",  "End"};
    return names;
}

namespace {

// A finger no script or player touch holds right now.
int freeFinger() {
    int id = 0;
    while (std::any_of(Input::touches().begin(), Input::touches().end(),
                       [&](const Touch& t) { return t.fingerId == id; })) {
        ++id;
    }
    return id;
}

void tap(const std::string& name) {
    const Button* b = UiEventSystem::findButton(name);
    const RectTransform* rect = b ? b->rectTransform() : nullptr;
    if (!rect) {
        log::error("script: no active, interactable button named \"" + name + "\" to tap");
        return;
    }
    // Down and up at once: the input state shows the press in this frame and the release in
    // the next, as for a quick finger.
    const glm::vec2 centre = rect->screenRect().center();
    const int finger = freeFinger();
    Input::touchDown(finger, centre);
    Input::touchUp(finger, centre);
}

} // namespace

void ScriptedInput::feed(const ScriptEvent& e) {
    using P = ScriptEvent::Phase;
    switch (e.device) {
    case ScriptEvent::Device::Text:
        Input::textInput(e.text);
        return;
    case ScriptEvent::Device::Key:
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
        case P::Cancel:
        case P::Press:
            Input::mouseMove(e.position);
            break;
        }
        return;
    }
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

std::vector<ScriptEvent> parseInputScript(std::string_view jsonText, std::string_view source) {
    Json root;
    try {
        root = parseJson(jsonText, source);
    } catch (const JsonError& e) {
        throw UsageError(e.what());
    }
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
            static const char* known[] = {"t",  "type",   "phase", "x",   "y",
                                          "id", "button", "text",  "key", "focused"};
            if (std::none_of(std::begin(known), std::end(known), [&](const char* k) { return key == k; })) {
                throw UsageError(where + ": unknown member \"" + key + "\"");
            }
        }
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
        const Json& type = member("type");
        // Members that only some types have.
        const auto only = [&](std::initializer_list<const char*> allowed) {
            for (const char* name : {"phase", "x", "y", "id", "button", "text", "key", "focused"}) {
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
        if (type == "mouse") {
            out.device = ScriptEvent::Device::Mouse;
        } else if (type == "touch") {
            out.device = ScriptEvent::Device::Touch;
        } else {
            throw UsageError(
                where +
                ": \"type\" must be \"mouse\", \"touch\", \"tap\", \"text\", \"key\" or \"focus\", found " +
                type.dump());
        }
        only({"phase", "x", "y", "id", "button"});
        const Json& phase = member("phase");
        const auto parsedPhase =
            phase.is_string() ? phaseOf(out.device, phase.get<std::string>()) : std::nullopt;
        if (!parsedPhase) {
            throw UsageError(where + ": unknown " + type.get<std::string>() + " phase " + phase.dump());
        }
        out.phase = *parsedPhase;
        const char* idName = out.device == ScriptEvent::Device::Mouse ? "button" : "id";
        const char* otherIdName = out.device == ScriptEvent::Device::Mouse ? "id" : "button";
        if (e.contains(otherIdName)) {
            throw UsageError(where + ": \"" + otherIdName + "\" does not belong to a " +
                             type.get<std::string>() + " event");
        }
        if (e.contains(idName)) {
            try {
                out.id = jsonAs<int>(e.at(idName), where + " \"" + idName + "\"");
            } catch (const JsonError& err) {
                throw UsageError(err.what());
            }
            if (out.device == ScriptEvent::Device::Mouse && (out.id < 0 || out.id > 2)) {
                throw UsageError(where + ": \"button\" must be 0, 1 or 2");
            }
        }
        const bool positionNeeded = out.phase != ScriptEvent::Phase::Cancel;
        if (positionNeeded || e.contains("x") || e.contains("y")) {
            out.position.x = static_cast<float>(finiteNumber(member("x"), where + " \"x\""));
            out.position.y = static_cast<float>(finiteNumber(member("y"), where + " \"y\""));
        }
        events.push_back(out);
    }
    std::stable_sort(events.begin(), events.end(),
                     [](const ScriptEvent& a, const ScriptEvent& b) { return a.t < b.t; });
    return events;
}

} // namespace engine

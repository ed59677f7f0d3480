#include "engine/platform/Json.h"

#include <set>

namespace engine {

namespace json_detail {

// nlohmann's messages start with "[json.exception.parse_error.101] "; the id means nothing to a
// reader of the log.
std::string strippedMessage(const nlohmann::json::exception& e) {
    std::string text = e.what();
    if (!text.empty() && text.front() == '[') {
        if (const auto end = text.find("] "); end != std::string::npos) {
            text.erase(0, end + 2);
        }
    }
    return text;
}

} // namespace json_detail

namespace {

// Tracks the open objects and arrays while parsing, to refuse a member named twice and to say
// where it was.
class DuplicateKeyCheck {
public:
    explicit DuplicateKeyCheck(std::string_view source) : source_(source) {}

    bool operator()(int /*depth*/, nlohmann::detail::parse_event_t event, Json& parsed) {
        using E = nlohmann::detail::parse_event_t;
        switch (event) {
        case E::object_start:
        case E::array_start:
            frames_.push_back(Frame{event == E::object_start, {}, {}, 0});
            break;
        case E::object_end:
        case E::array_end:
            frames_.pop_back();
            childDone();
            break;
        case E::key: {
            Frame& f = frames_.back();
            f.lastKey = parsed.get_ref<const std::string&>();
            if (!f.keys.insert(f.lastKey).second) {
                throw JsonError(std::string(source_) + ": member \"" + f.lastKey +
                                "\" occurs twice in the object at " + pathOfEnclosingObject());
            }
            break;
        }
        case E::value:
            childDone();
            break;
        }
        return true;
    }

private:
    struct Frame {
        bool isObject;
        std::set<std::string> keys;
        std::string lastKey;
        std::size_t index;
    };

    void childDone() {
        if (!frames_.empty() && !frames_.back().isObject) {
            ++frames_.back().index;
        }
    }

    // A JSON pointer to the innermost object (its own members excluded).
    std::string pathOfEnclosingObject() const {
        std::string path;
        for (std::size_t i = 0; i + 1 < frames_.size(); ++i) {
            path += "/";
            path += frames_[i].isObject ? frames_[i].lastKey : std::to_string(frames_[i].index);
        }
        return path.empty() ? "/" : path;
    }

    std::string_view source_;
    std::vector<Frame> frames_;
};

} // namespace

namespace {

// Stops the parser at the first container that opens deeper than the limit. nlohmann's parser
// itself keeps its own stack, so the refusal comes before anything recursive touches the value.
class DepthLimit {
public:
    explicit DepthLimit(std::string_view source) : source_(source) {}

    void check(int depth, nlohmann::detail::parse_event_t event) const {
        using E = nlohmann::detail::parse_event_t;
        // `depth` counts the containers around the one that opens.
        if ((event == E::object_start || event == E::array_start) && depth >= MAX_JSON_DEPTH) {
            throw JsonError(std::string(source_) + ": objects and arrays nested more than " +
                            std::to_string(MAX_JSON_DEPTH) + " deep");
        }
    }

private:
    std::string_view source_;
};

} // namespace

Json parseJson(std::string_view text, std::string_view source, bool rejectDuplicateKeys) {
    if (text.size() > MAX_JSON_TEXT_SIZE) {
        throw JsonError(std::string(source) + ": " + std::to_string(text.size()) + " bytes, more than the " +
                        std::to_string(MAX_JSON_TEXT_SIZE) + " a JSON text may have");
    }
    try {
        const DepthLimit limit(source);
        if (rejectDuplicateKeys) {
            DuplicateKeyCheck check(source);
            return Json::parse(text.begin(), text.end(),
                               [&](int depth, nlohmann::detail::parse_event_t event, Json& parsed) {
                                   limit.check(depth, event);
                                   return check(depth, event, parsed);
                               });
        }
        return Json::parse(text.begin(), text.end(),
                           [&](int depth, nlohmann::detail::parse_event_t event, Json&) {
                               limit.check(depth, event);
                               return true;
                           });
    } catch (const nlohmann::json::exception& e) {
        throw JsonError(std::string(source) + ": " + json_detail::strippedMessage(e));
    }
}

const Json& jsonMember(const Json& object, std::string_view key, std::string_view context) {
    if (!object.is_object()) {
        throw JsonError(std::string(context) + ": expected an object, found " + object.type_name());
    }
    const auto it = object.find(key);
    if (it == object.end()) {
        throw JsonError(std::string(context) + ": missing member \"" + std::string(key) + "\"");
    }
    return *it;
}

std::vector<std::pair<Json, Json>> readSerializedDictionaryEntries(const Json& dictionary,
                                                                   std::string_view context) {
    const Json& list = jsonMember(dictionary, "_serializedList", context);
    if (!list.is_array()) {
        throw JsonError(std::string(context) + ": \"_serializedList\" must be an array, found " +
                        list.type_name());
    }
    std::vector<std::pair<Json, Json>> entries;
    entries.reserve(list.size());
    std::set<Json> seen;
    for (std::size_t i = 0; i < list.size(); ++i) {
        const std::string where = std::string(context) + ": entry " + std::to_string(i);
        const Json& key = jsonMember(list[i], "Key", where);
        const Json& value = jsonMember(list[i], "Value", where);
        if (!seen.insert(key).second) {
            throw JsonError(std::string(context) + ": key " + key.dump() + " occurs twice (again at entry " +
                            std::to_string(i) + ")");
        }
        entries.emplace_back(key, value);
    }
    return entries;
}

} // namespace engine

#include "engine/platform/Json.h"

#include <set>

namespace engine {

namespace json_detail {

// nlohmann's messages start with "[json.exception.parse_error.101] "; the id means nothing to a
// reader of the log.
// The parser quotes what it read last, and a damaged file's bytes are anything: the message goes
// to logs and message boxes, so only printable ASCII of it is kept (each other byte reads '?').
std::string strippedMessage(const nlohmann::json::exception& e) {
    std::string text = e.what();
    if (!text.empty() && text.front() == '[') {
        if (const auto end = text.find("] "); end != std::string::npos) {
            text.erase(0, end + 2);
        }
    }
    for (char& c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte >= 0x7f) {
            c = '?';
        }
    }
    return text;
}

} // namespace json_detail

namespace {

// Checks a JSON text before it is turned into a value: no container opens deeper than the limit
// and, when asked, no object names a member twice (and says where). It reads the text as a stream
// of events, so it costs one pass; nlohmann's own parse callback rescans the enclosing array after
// every object, which made a list of many objects quadratic.
class TextCheck : public nlohmann::json_sax<Json> {
public:
    TextCheck(std::string_view source, bool rejectDuplicateKeys)
        : source_(source), rejectDuplicateKeys_(rejectDuplicateKeys) {}

    bool null() override { return value(); }
    bool boolean(bool) override { return value(); }
    bool number_integer(number_integer_t) override { return value(); }
    bool number_unsigned(number_unsigned_t) override { return value(); }
    bool number_float(number_float_t, const string_t&) override { return value(); }
    bool string(string_t&) override { return value(); }
    bool binary(binary_t&) override { return value(); }
    bool start_object(std::size_t) override { return open(true); }
    bool start_array(std::size_t) override { return open(false); }
    bool end_object() override { return close(); }
    bool end_array() override { return close(); }

    bool key(string_t& name) override {
        Frame& f = frames_.back();
        f.lastKey = name;
        if (rejectDuplicateKeys_ && !f.keys.insert(name).second) {
            throw JsonError(std::string(source_) + ": member \"" + name +
                            "\" occurs twice in the object at " + pathOfEnclosingObject());
        }
        return true;
    }

    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception& e) override {
        throw JsonError(std::string(source_) + ": " + json_detail::strippedMessage(e));
    }

private:
    struct Frame {
        bool isObject;
        std::set<std::string> keys;
        std::string lastKey;
        std::size_t index;
    };

    bool open(bool isObject) {
        // The limit counts the containers around the one that opens.
        if (frames_.size() >= static_cast<std::size_t>(MAX_JSON_DEPTH)) {
            throw JsonError(std::string(source_) + ": objects and arrays nested more than " +
                            std::to_string(MAX_JSON_DEPTH) + " deep");
        }
        frames_.push_back(Frame{isObject, {}, {}, 0});
        return true;
    }

    bool close() {
        frames_.pop_back();
        return value();
    }

    bool value() {
        if (!frames_.empty() && !frames_.back().isObject) {
            ++frames_.back().index;
        }
        return true;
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
    bool rejectDuplicateKeys_;
    std::vector<Frame> frames_;
};

} // namespace

Json parseJson(std::string_view text, std::string_view source, bool rejectDuplicateKeys) {
    if (text.size() > MAX_JSON_TEXT_SIZE) {
        throw JsonError(std::string(source) + ": " + std::to_string(text.size()) + " bytes, more than the " +
                        std::to_string(MAX_JSON_TEXT_SIZE) + " a JSON text may have");
    }
    try {
        // The check comes first, so that nothing deeper than the limit is ever built (a value's
        // destructor recurses).
        TextCheck check(source, rejectDuplicateKeys);
        Json::sax_parse(text.begin(), text.end(), &check);
        return Json::parse(text.begin(), text.end());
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

#pragma once

#include <nlohmann/json.hpp>

#include <cstddef>
#include <cstdint>
#include <limits>
#include <set>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

namespace engine {

// Member order is kept, both when reading and when writing.
using Json = nlohmann::ordered_json;

// Text that is not JSON, or JSON of the wrong shape. The message says where.
class JsonError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Objects and arrays nested deeper than this are refused while parsing. Every file the game reads
// is a few levels deep; a deep one can only be made on purpose, and the recursive work that
// follows a parse (copies, comparisons, dumps) would run out of stack on it.
inline constexpr int MAX_JSON_DEPTH = 64;
// Texts longer than this are refused before parsing (the largest file the game reads is a few
// hundred kilobytes).
inline constexpr std::size_t MAX_JSON_TEXT_SIZE = 16u * 1024u * 1024u;

// Parses JSON text; `source` names the text in messages (a path or a resource name). Syntax
// errors become JsonError("<source>: parse error at line L, column C: ..."). With
// rejectDuplicateKeys an object that names a member twice is refused too (nlohmann would
// otherwise keep one of them silently); the message names the member and where it is. Nesting
// deeper than MAX_JSON_DEPTH and texts longer than MAX_JSON_TEXT_SIZE are refused with a
// JsonError as well, before any of it is built.
Json parseJson(std::string_view text, std::string_view source = "JSON text", bool rejectDuplicateKeys = true);

namespace json_detail {

std::string strippedMessage(const nlohmann::json::exception& e);

template <class T> struct IsString : std::false_type {};
template <> struct IsString<std::string> : std::true_type {};

// Integral members and keys must be JSON integers within the target's range: nlohmann would
// truncate 1.5 or wrap 2^40 silently.
template <class T> T integerAs(const Json& j, std::string_view context) {
    if (!j.is_number_integer()) {
        throw JsonError(std::string(context) + ": expected an integer, found " + j.type_name());
    }
    if (j.is_number_unsigned()) {
        const auto v = j.get<std::uint64_t>();
        if (v > static_cast<std::uint64_t>(std::numeric_limits<T>::max())) {
            throw JsonError(std::string(context) + ": integer " + j.dump() + " is out of range");
        }
        return static_cast<T>(v);
    }
    const auto v = j.get<std::int64_t>();
    if constexpr (std::is_signed_v<T>) {
        if (v < static_cast<std::int64_t>(std::numeric_limits<T>::min()) ||
            v > static_cast<std::int64_t>(std::numeric_limits<T>::max())) {
            throw JsonError(std::string(context) + ": integer " + j.dump() + " is out of range");
        }
    } else {
        if (v < 0 ||
            static_cast<std::uint64_t>(v) > static_cast<std::uint64_t>(std::numeric_limits<T>::max())) {
            throw JsonError(std::string(context) + ": integer " + j.dump() + " is out of range");
        }
    }
    return static_cast<T>(v);
}

} // namespace json_detail

// Converts a JSON value to T with a clear JsonError naming `context` on a type mismatch. Integers
// and enumerations (stored as their number) are checked strictly; strings and booleans must be
// exactly that; anything else goes through nlohmann's from_json.
template <class T> T jsonAs(const Json& j, std::string_view context) {
    if constexpr (std::is_same_v<T, bool>) {
        if (!j.is_boolean()) {
            throw JsonError(std::string(context) + ": expected true or false, found " + j.type_name());
        }
        return j.get<bool>();
    } else if constexpr (std::is_enum_v<T>) {
        return static_cast<T>(json_detail::integerAs<std::underlying_type_t<T>>(j, context));
    } else if constexpr (std::is_integral_v<T>) {
        return json_detail::integerAs<T>(j, context);
    } else if constexpr (json_detail::IsString<T>::value) {
        if (!j.is_string()) {
            throw JsonError(std::string(context) + ": expected a string, found " + j.type_name());
        }
        return j.get<std::string>();
    } else {
        try {
            return j.get<T>();
        } catch (const nlohmann::json::exception& e) {
            throw JsonError(std::string(context) + ": " + json_detail::strippedMessage(e));
        }
    }
}

// The member `key` of an object; JsonError when `object` is not an object or lacks the member.
const Json& jsonMember(const Json& object, std::string_view key, std::string_view context);

// The serialisable dictionary form: {"_serializedList":[{"Key":k,"Value":v}, ...]}.
//
// Entries come back in array order. A key that occurs twice, a missing "_serializedList", a member
// of the wrong type or an entry without "Key" or "Value" throws JsonError naming `context` and the
// entry (the repeated key is quoted as JSON).
std::vector<std::pair<Json, Json>> readSerializedDictionaryEntries(const Json& dictionary,
                                                                   std::string_view context = "dictionary");

namespace json_detail {

template <class K, class V, class Reader>
std::vector<std::pair<K, V>> readTyped(const Json& dictionary, std::string_view context, Reader&& readValue) {
    std::vector<std::pair<K, V>> out;
    const auto entries = readSerializedDictionaryEntries(dictionary, context);
    out.reserve(entries.size());
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const std::string where = std::string(context) + ": entry " + std::to_string(i);
        K key = jsonAs<K>(entries[i].first, where + " \"Key\"");
        out.emplace_back(std::move(key), readValue(entries[i].second, where + " \"Value\""));
    }
    return out;
}

} // namespace json_detail

// Typed reading: keys and values converted with jsonAs, or values with a reader of your own,
// V reader(const Json& value) or V reader(const Json& value, const std::string& where), where
// `where` names the entry's value for messages.
template <class K, class V, class Reader>
std::vector<std::pair<K, V>> readSerializedDictionary(const Json& dictionary, std::string_view context,
                                                      Reader&& readValue) {
    if constexpr (std::is_invocable_v<Reader&, const Json&, const std::string&>) {
        return json_detail::readTyped<K, V>(dictionary, context, readValue);
    } else {
        return json_detail::readTyped<K, V>(
            dictionary, context, [&](const Json& value, const std::string&) { return readValue(value); });
    }
}

template <class K, class V>
std::vector<std::pair<K, V>> readSerializedDictionary(const Json& dictionary,
                                                      std::string_view context = "dictionary") {
    return json_detail::readTyped<K, V>(dictionary, context, [](const Json& value, const std::string& where) {
        return jsonAs<V>(value, where);
    });
}

// Writes the entries in the range's order (pairs, or a map's value_type). Keys and values go
// through nlohmann's to_json, or values through a writer of your own (Json writer(const V&)).
template <class Range, class Writer>
Json writeSerializedDictionary(const Range& entries, Writer&& writeValue) {
    Json list = Json::array();
    for (const auto& [key, value] : entries) {
        Json entry = Json::object();
        entry["Key"] = key;
        entry["Value"] = writeValue(value);
        list.push_back(std::move(entry));
    }
    Json dictionary = Json::object();
    dictionary["_serializedList"] = std::move(list);
    return dictionary;
}

template <class Range> Json writeSerializedDictionary(const Range& entries) {
    return writeSerializedDictionary(entries, [](const auto& value) { return Json(value); });
}

} // namespace engine

#pragma once

#include "engine/platform/Json.h"

#include <glm/vec3.hpp>

#include <cmath>
#include <cstdio>
#include <limits>
#include <string>
#include <string_view>

// Small readers shared by the level records. Every member of a record is required: the level
// file is written whole by the authoring tools, so a missing member is a typo that would
// otherwise turn silently into an egg at the origin. Members the records do not know are ignored.
namespace GameSystem::Level::json {

inline std::string at(std::string_view context, std::string_view key) {
    return std::string(context) + "." + std::string(key);
}

// The member `key` converted strictly (engine::jsonAs); engine::JsonError naming the path when it
// is missing or of the wrong type.
template <class T> T member(const engine::Json& object, std::string_view key, std::string_view context) {
    return engine::jsonAs<T>(engine::jsonMember(object, key, context), at(context, key));
}

// The one wording for a number that no level may hold (an infinity, a NaN, or a value beyond a
// float such as 1e39, which would turn into NaN "ghost" animals): the reader, the writer and the
// level checker all use it, so a designer meets the same line wherever the value is caught.
inline std::string notFiniteMessage(std::string_view where, double value) {
    char text[40];
    std::snprintf(text, sizeof text, "%g", value);
    return std::string(where) + ": " + text + " is not a finite number";
}

inline bool isFiniteFloat(double value) {
    return std::isfinite(value) && std::abs(value) <= static_cast<double>(std::numeric_limits<float>::max());
}

// Refuses a non-finite component: the JSON writer would put null there, which nothing reads back.
inline engine::Json vec3ToJson(glm::vec3 v, std::string_view context) {
    engine::Json json = engine::Json::object();
    const char* names[] = {"x", "y", "z"};
    for (int i = 0; i < 3; ++i) {
        if (!isFiniteFloat(v[i])) {
            throw engine::JsonError(notFiniteMessage(at(context, names[i]), v[i]));
        }
        json[names[i]] = v[i];
    }
    return json;
}

inline float floatAs(const engine::Json& json, std::string_view context) {
    if (!json.is_number()) {
        throw engine::JsonError(std::string(context) + ": expected a number, found " + json.type_name());
    }
    const double value = json.get<double>();
    if (!isFiniteFloat(value)) {
        throw engine::JsonError(notFiniteMessage(context, value));
    }
    return static_cast<float>(value);
}

inline glm::vec3 vec3Member(const engine::Json& object, std::string_view key, std::string_view context) {
    const engine::Json& json = engine::jsonMember(object, key, context);
    const std::string where = at(context, key);
    return {floatAs(engine::jsonMember(json, "x", where), at(where, "x")),
            floatAs(engine::jsonMember(json, "y", where), at(where, "y")),
            floatAs(engine::jsonMember(json, "z", where), at(where, "z"))};
}

inline const engine::Json& arrayMember(const engine::Json& object, std::string_view key,
                                       std::string_view context) {
    const engine::Json& json = engine::jsonMember(object, key, context);
    if (!json.is_array()) {
        throw engine::JsonError(at(context, key) + ": expected an array, found " + json.type_name());
    }
    return json;
}

} // namespace GameSystem::Level::json

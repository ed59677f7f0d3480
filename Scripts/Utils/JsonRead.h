#pragma once

#include "engine/platform/Json.h"

#include <string>
#include <string_view>

namespace Utils {

// The member `key` of an object, or null when the object has none. engine::JsonError when
// `json` is not an object at all.
inline const engine::Json* optionalMember(const engine::Json& json, std::string_view key,
                                          std::string_view context) {
    if (!json.is_object()) {
        throw engine::JsonError(std::string(context) + ": expected an object, found " + json.type_name());
    }
    auto it = json.find(key);
    return it == json.end() ? nullptr : &*it;
}

inline std::string memberContext(std::string_view context, std::string_view key) {
    return std::string(context) + "." + std::string(key);
}

// Reads a stored member into `target`, converted strictly (engine::jsonAs); a missing member
// leaves `target` as it was, so an older or hand-edited file keeps the defaults it lacks.
template <class T>
void readMember(const engine::Json& json, std::string_view key, std::string_view context, T& target) {
    if (const engine::Json* member = optionalMember(json, key, context)) {
        target = engine::jsonAs<T>(*member, memberContext(context, key));
    }
}

} // namespace Utils

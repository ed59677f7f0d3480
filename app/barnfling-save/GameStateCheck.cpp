/*
 * Walks a parsed JSON document from the root down and reports the first departure from the
 * expected game-state shape, with a dotted path to the offending place. Each level first confirms
 * that it has an object, then looks up its members and hands every one found to a check for its
 * type. A failed check throws, which abandons the rest of the walk, and the public function at the
 * end turns that exception into a returned problem. The strictness given at the start decides
 * whether absent and unknown members count as failures.
 */
#include "GameStateCheck.h"

#include <cstdint>
#include <functional>
#include <limits>
#include <set>
#include <utility>

namespace barnfling_save {
namespace {

using Json = nlohmann::ordered_json;

// Carries a problem out of nested checks. It does not derive from std::exception, so a handler for
// that type would not catch it; checkGameState has to.
struct Failure {
    Problem problem;
};

[[noreturn]] void fail(Problem::Kind kind, std::string message) {
    throw Failure{{kind, std::move(message)}};
}

// The root has an empty path, so its members appear without a leading dot: "" and "eggs" give
// "eggs", then "eggs" and "minValue" give "eggs.minValue".
std::string join(const std::string& path, const std::string& member) {
    return path.empty() ? member : path + "." + member;
}

class Checker {
public:
    explicit Checker(Strictness strictness) : strictness_(strictness) {}

    void gameState(const Json& j) {
        object(j, "",
               {"stars", "eggs", "coins", "termsOfUseAccepted", "farmName", "farmConfig", "availableLevel",
                "adsWatched"});
        member(j, "", "stars", [&](const Json& v, const std::string& p) { intAspect(v, p); });
        member(j, "", "eggs", [&](const Json& v, const std::string& p) { intAspect(v, p); });
        member(j, "", "coins", [&](const Json& v, const std::string& p) { intAspect(v, p); });
        member(j, "", "termsOfUseAccepted",
               [&](const Json& v, const std::string& p) { aspect(v, p, &Checker::boolean); });
        member(j, "", "farmName",
               [&](const Json& v, const std::string& p) { aspect(v, p, &Checker::string); });
        member(j, "", "farmConfig", [&](const Json& v, const std::string& p) { farmConfig(v, p); });
        member(j, "", "availableLevel", [&](const Json& v, const std::string& p) { int32(v, p); });
        member(j, "", "adsWatched", [&](const Json& v, const std::string& p) { int32(v, p); });
    }

private:
    using Check = void (Checker::*)(const Json&, const std::string&);

    // Must run before any member lookup on the same value, since the lookups rely on having an
    // object. The type is checked in both modes, the member names only in Complete.
    void object(const Json& j, const std::string& path, std::initializer_list<const char*> members) {
        if (!j.is_object()) {
            notGameState(path.empty() ? "the document must be an object" : path + " must be an object");
        }
        if (strictness_ != Strictness::Complete) {
            return;
        }
        std::set<std::string> known(members.begin(), members.end());
        for (const auto& [name, value] : j.items()) {
            if (!known.count(name)) {
                notGameState("unknown member " + join(path, name));
            }
        }
    }

    // Runs the check on the named member if it is present. An absent one is an error in Complete
    // and is skipped in Loadable, but a present one must have the right type in either mode.
    void member(const Json& j, const std::string& path, const char* name,
                const std::function<void(const Json&, const std::string&)>& check) {
        auto it = j.find(name);
        if (it == j.end()) {
            if (strictness_ == Strictness::Complete) {
                notGameState("member " + join(path, name) + " is missing");
            }
            return;
        }
        check(*it, join(path, name));
    }

    // Both members hold the same type, so one member-function pointer serves for the value and its
    // default.
    void aspect(const Json& j, const std::string& path, Check valueCheck) {
        object(j, path, {"m_value", "m_defaultValue"});
        member(j, path, "m_value", [&](const Json& v, const std::string& p) { (this->*valueCheck)(v, p); });
        member(j, path, "m_defaultValue",
               [&](const Json& v, const std::string& p) { (this->*valueCheck)(v, p); });
    }

    // Only the type and 32-bit range of the four numbers are checked; a value outside its own
    // minValue and maxValue still passes.
    void intAspect(const Json& j, const std::string& path) {
        object(j, path, {"m_value", "m_defaultValue", "minValue", "maxValue"});
        for (const char* name : {"m_value", "m_defaultValue", "minValue", "maxValue"}) {
            member(j, path, name, [&](const Json& v, const std::string& p) { int32(v, p); });
        }
    }

    void farmConfig(const Json& j, const std::string& path) {
        object(j, path, {"sectionConfigs", "farmName"});
        // Dictionaries nest here: each section value holds another dictionary of items. A bad flag
        // in the first item of the first section is reported at
        // farmConfig.sectionConfigs._serializedList[0].Value.itemConfigs._serializedList[0].Value.isActive.
        member(j, path, "sectionConfigs", [&](const Json& v, const std::string& p) {
            dictionary(v, p, [&](const Json& section, const std::string& sp) {
                object(section, sp, {"sectionName", "itemConfigs", "isComplete"});
                member(section, sp, "sectionName",
                       [&](const Json& x, const std::string& xp) { string(x, xp); });
                member(section, sp, "itemConfigs", [&](const Json& items, const std::string& ip) {
                    dictionary(items, ip, [&](const Json& item, const std::string& itp) {
                        object(item, itp, {"itemName", "isActive"});
                        member(item, itp, "itemName",
                               [&](const Json& x, const std::string& xp) { string(x, xp); });
                        member(item, itp, "isActive",
                               [&](const Json& x, const std::string& xp) { boolean(x, xp); });
                    });
                });
                member(section, sp, "isComplete",
                       [&](const Json& x, const std::string& xp) { boolean(x, xp); });
            });
        });
        member(j, path, "farmName", [&](const Json& v, const std::string& p) { string(v, p); });
    }

    // {"_serializedList": [{"Key": "...", "Value": {...}}, ...]} with string keys, each key once.
    void dictionary(const Json& j, const std::string& path,
                    const std::function<void(const Json&, const std::string&)>& valueCheck) {
        object(j, path, {"_serializedList"});
        const std::string listPath = join(path, "_serializedList");
        auto list = j.find("_serializedList");
        if (list == j.end()) {
            if (strictness_ == Strictness::Complete) {
                notGameState("member " + listPath + " is missing");
            }
            return;
        }
        if (!list->is_array()) {
            notGameState(listPath + " must be an array");
        }
        // Belongs to this one dictionary, so two sections may hold items with equal keys without
        // counting as a repeat.
        std::set<std::string> keys;
        for (std::size_t i = 0; i < list->size(); ++i) {
            const Json& entry = (*list)[i];
            const std::string entryPath = listPath + "[" + std::to_string(i) + "]";
            object(entry, entryPath, {"Key", "Value"});
            // The game cannot add an entry without its key and value, so both are always required.
            auto key = entry.find("Key");
            if (key == entry.end()) {
                notGameState("member " + entryPath + ".Key is missing");
            }
            // Has to precede the get<std::string>() calls below, which would throw the JSON
            // library's own exception on another type.
            string(*key, entryPath + ".Key");
            auto value = entry.find("Value");
            if (value == entry.end()) {
                notGameState("member " + entryPath + ".Value is missing");
            }
            valueCheck(*value, entryPath + ".Value");
            // insert() yields false when the key was already there. The value is checked first, so
            // a repeated entry with a malformed value is reported for its value, not its key.
            if (!keys.insert(key->get<std::string>()).second) {
                fail(Problem::Kind::RepeatedKey,
                     "repeated key \"" + key->get<std::string>() + "\" in " + path);
            }
        }
    }

    void int32(const Json& j, const std::string& path) {
        bool fits = false;
        // Unsigned comes first because is_number_integer() is also true for unsigned values. Read
        // as int64, 18446744073709551615 would wrap to -1 and pass. Here 2147483647 fits and
        // 2147483648 does not; a number stored as floating point, such as 1.0, is rejected as no
        // integer.
        if (j.is_number_unsigned()) {
            fits = j.get<std::uint64_t>() <= std::uint64_t(std::numeric_limits<std::int32_t>::max());
        } else if (j.is_number_integer()) {
            const auto v = j.get<std::int64_t>();
            fits = v >= std::numeric_limits<std::int32_t>::min() &&
                   v <= std::numeric_limits<std::int32_t>::max();
        } else {
            notGameState(path + " must be an integer");
        }
        if (!fits) {
            notGameState(path + " is outside the 32-bit integer range");
        }
    }

    void boolean(const Json& j, const std::string& path) {
        if (!j.is_boolean()) {
            notGameState(path + " must be true or false");
        }
    }

    void string(const Json& j, const std::string& path) {
        if (!j.is_string()) {
            notGameState(path + " must be a string");
        }
    }

    // Never returns, and callers depend on that: they go on to use iterators and values as if the
    // failed condition had held.
    [[noreturn]] void notGameState(std::string message) {
        fail(Problem::Kind::NotGameState, std::move(message));
    }

    Strictness strictness_;
};

} // namespace

// An empty result means that the whole walk finished. Only Failure is caught, so other exceptions,
// such as running out of memory, reach the caller.
std::optional<Problem> checkGameState(const Json& document, Strictness strictness) {
    try {
        Checker(strictness).gameState(document);
    } catch (const Failure& failure) {
        return failure.problem;
    }
    return std::nullopt;
}

} // namespace barnfling_save

/*
 * Keeps the process-wide tables of scene builders and aliases, and deletes a scene's root objects
 * with the scene. A name is looked up as an exact scene name, then as an alias, then by its last
 * path part. resolve() turns the result into the registered name or throws, and builder() goes
 * through it, so both accept the same spellings as has().
 */
#include "engine/core/Scene.h"

#include <map>
#include <stdexcept>
#include <string>

#include "engine/core/SceneObject.h"

namespace engine {
namespace {

std::map<std::string, SceneRegistry::Builder, std::less<>>& builders() {
    static std::map<std::string, SceneRegistry::Builder, std::less<>> b;
    return b;
}

std::map<std::string, std::string, std::less<>>& aliases() {
    static std::map<std::string, std::string, std::less<>> a;
    return a;
}

// "Levels/Forest" gives "Forest"; a name without a slash comes back whole.
std::string_view lastPart(std::string_view name) {
    const auto slash = name.rfind('/');
    return slash == std::string_view::npos ? name : name.substr(slash + 1);
}

// The registered name `name` refers to, or nullptr.
const std::string* lookup(std::string_view name) {
    auto& b = builders();
    if (auto it = b.find(name); it != b.end()) {
        return &it->first;
    }
    // A matching alias settles the search, even if its target is not registered. The target must
    // be an exact scene name: an alias of an alias finds nothing.
    if (auto alias = aliases().find(name); alias != aliases().end()) {
        auto it = b.find(alias->second);
        return it == b.end() ? nullptr : &it->first;
    }
    const std::string* found = nullptr;
    for (const auto& [key, builder] : b) {
        // Both sides are cut to their last part, so "Old/Forest" finds "Levels/Forest". If
        // "Caves/Forest" is registered as well, neither is chosen.
        if (lastPart(key) == lastPart(name)) {
            if (found) {
                return nullptr; // ambiguous
            }
            found = &key;
        }
    }
    return found;
}

} // namespace

// The name is taken from path_, as the parameter has been moved from by then; path_ must therefore
// be declared before name_.
Scene::Scene(std::string path) : path_(std::move(path)), name_(lastPart(path_)) {}

Scene::~Scene() {
    for (SceneObject* root : roots_) {
        delete root;
    }
}

void SceneRegistry::add(std::string name, Builder builder) {
    if (name.empty()) {
        throw std::invalid_argument("a scene needs a name");
    }
    builders()[std::move(name)] = std::move(builder);
}

void SceneRegistry::alias(std::string name, std::string target) {
    if (name.empty() || target.empty()) {
        throw std::invalid_argument("a scene alias needs a name and a target");
    }
    // The target is not looked up here, so an alias may be added before its scene.
    aliases()[std::move(name)] = std::move(target);
}

bool SceneRegistry::has(std::string_view name) {
    return lookup(name) != nullptr;
}

bool SceneRegistry::remove(std::string_view name) {
    // Exact names only, without the last-part search. A scene goes before an alias of the same
    // name, and aliases to a removed scene stay.
    if (auto it = builders().find(name); it != builders().end()) {
        builders().erase(it);
        return true;
    }
    if (auto it = aliases().find(name); it != aliases().end()) {
        aliases().erase(it);
        return true;
    }
    return false;
}

void SceneRegistry::clear() {
    builders().clear();
    aliases().clear();
}

std::vector<std::string> SceneRegistry::names() {
    std::vector<std::string> out;
    for (const auto& [key, builder] : builders()) {
        out.push_back(key);
    }
    return out;
}

const std::string& SceneRegistry::resolve(std::string_view name) {
    if (const std::string* found = lookup(name)) {
        return *found;
    }
    // The message lists the registered scenes but not the aliases.
    std::string known;
    for (const auto& [key, builder] : builders()) {
        known += known.empty() ? "" : ", ";
        known += "\"" + key + "\"";
    }
    throw std::invalid_argument("unknown scene \"" + std::string(name) +
                                "\" (registered: " + (known.empty() ? std::string("none") : known) + ")");
}

const SceneRegistry::Builder& SceneRegistry::builder(std::string_view name) {
    // resolve() returns a key of this same map, so find() cannot miss. The reference points into
    // the map and lasts until that entry is removed.
    return builders().find(resolve(name))->second;
}

} // namespace engine

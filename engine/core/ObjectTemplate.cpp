/*
 * Keeps a process-wide map from resource path to shared template. The map and its callers share
 * ownership, so a template obtained from find() stays usable after it is removed, replaced or
 * cleared.
 */
#include "engine/core/ObjectTemplate.h"

#include <map>

namespace engine {
namespace {

// The transparent std::less<> lets find() search with a string_view without building a string.
std::map<std::string, std::shared_ptr<ObjectTemplate>, std::less<>>& registry() {
    static std::map<std::string, std::shared_ptr<ObjectTemplate>, std::less<>> r;
    return r;
}

} // namespace

void Templates::add(std::string path, std::shared_ptr<ObjectTemplate> objectTemplate) {
    registry()[std::move(path)] = std::move(objectTemplate);
}

std::shared_ptr<ObjectTemplate> Templates::find(std::string_view path) {
    auto& r = registry();
    auto it = r.find(path);
    return it == r.end() ? nullptr : it->second;
}

bool Templates::remove(std::string_view path) {
    auto& r = registry();
    auto it = r.find(path);
    if (it == r.end()) {
        return false;
    }
    r.erase(it);
    return true;
}

void Templates::clear() {
    registry().clear();
}

std::vector<std::string> Templates::paths() {
    std::vector<std::string> out;
    // Map order, so the paths come out sorted.
    for (const auto& [path, t] : registry()) {
        out.push_back(path);
    }
    return out;
}

} // namespace engine

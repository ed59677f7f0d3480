/*
 * Keeps one process-wide table from icon names to shape functions, plus a counter that rises when
 * the table changes, so whoever caches sampled pictures can compare counters.
 */
#include "engine/ui/Icons.h"

#include <map>
#include <utility>

#include <glm/geometric.hpp>

namespace engine::icons {
namespace {

struct Registry {
    // The transparent comparator lets find take a string_view without building a std::string.
    std::map<std::string, IconShape, std::less<>> shapes;
    std::uint64_t version = 0;
};

Registry& registry() {
    static Registry r;
    return r;
}

} // namespace

void define(std::string name, IconShape shape) {
    Registry& r = registry();
    r.shapes[std::move(name)] = std::move(shape);
    ++r.version;
}

bool has(std::string_view name) {
    return registry().shapes.find(name) != registry().shapes.end();
}

// The reference points into the table, so it holds until remove erases that name; define on a
// known name replaces the function behind it.
const IconShape& shape(std::string_view name) {
    static const IconShape disc = [](glm::vec2 p) { return IconSample{glm::length(p) - 0.9f, 1.f}; };
    const Registry& r = registry();
    auto it = r.shapes.find(name);
    return it == r.shapes.end() ? disc : it->second;
}

std::uint64_t version() {
    return registry().version;
}

void remove(std::string_view name) {
    Registry& r = registry();
    if (auto it = r.shapes.find(name); it != r.shapes.end()) {
        r.shapes.erase(it);
        ++r.version;
    }
}

} // namespace engine::icons

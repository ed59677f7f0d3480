/*
 * Tracks enabled labels in one process-wide list, so all() gives a renderer plain pointers in
 * enable order.
 */
#include "engine/render/WorldText.h"

#include <algorithm>

namespace engine {

namespace {
std::vector<WorldText*>& live() {
    static auto* labels = new std::vector<WorldText*>(); // never freed, see MeshRenderer
    return *labels;
}
void forget(WorldText* label) {
    auto& l = live();
    l.erase(std::remove(l.begin(), l.end(), label), l.end());
}
} // namespace

const std::vector<WorldText*>& WorldText::all() {
    return live();
}

WorldText::~WorldText() {
    // A label destroyed while still listed would dangle; erasing an absent pointer does nothing.
    forget(this);
}

void WorldText::onEnable() {
    live().push_back(this);
}

void WorldText::onDisable() {
    forget(this);
}

} // namespace engine

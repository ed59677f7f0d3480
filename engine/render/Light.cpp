/*
 * Lists the enabled lights in the order of enabling, so that Light::main() gives the earliest one
 * still enabled, and restores the scene-wide look settings.
 */
#include "engine/render/Light.h"

#include <algorithm>

namespace engine {

namespace {
std::vector<Light*>& live() {
    static auto* lights = new std::vector<Light*>(); // never freed, see MeshRenderer
    return *lights;
}
void forget(Light* light) {
    auto& l = live();
    l.erase(std::remove(l.begin(), l.end(), light), l.end());
}
} // namespace

Light* Light::main() {
    return live().empty() ? nullptr : live().front();
}

Light::~Light() {
    forget(this);
}

void Light::onEnable() {
    live().push_back(this);
}

void Light::onDisable() {
    forget(this);
}

void RenderSettings::reset() {
    // Repeats the initial values in Light.h; change both together.
    ambientLight = Color{0.45f, 0.47f, 0.52f, 1.f};
    shadowStrength = 0.45f;
}

} // namespace engine

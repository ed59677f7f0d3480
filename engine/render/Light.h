#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "engine/render/Color.h"

namespace engine {

// A directional light shining along its object's +Z. The renderer uses the first active one
// (Light::main()); without any, a default light from the upper front left.
class Light : public Component {
public:
    Color color{1.f, 0.97f, 0.92f, 1.f};
    float intensity = 1.f;
    bool shadows = true;

    static Light* main();
    ~Light() override;

protected:
    void onEnable() override;
    void onDisable() override;
};

// Scene-wide look settings, kept by the scene builders.
struct RenderSettings {
    static inline Color ambientLight{0.45f, 0.47f, 0.52f, 1.f};
    // Strength of the shadows cast by the main light, 0 (none) to 1 (black).
    static inline float shadowStrength = 0.45f;
    // Resets to the defaults above (tests, scene switches that want a neutral start).
    static void reset();
};

} // namespace engine

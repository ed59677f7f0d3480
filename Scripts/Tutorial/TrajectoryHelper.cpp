/*
 * Derives a line's opacity from the sine of game time: start caches the line renderer, and update
 * does nothing when none was found.
 */
#include "Scripts/Tutorial/TrajectoryHelper.h"

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace Tutorial {

void TrajectoryHelper::start() {
    lineRenderer = engine::Ref<engine::LineRenderer>(getComponent<engine::LineRenderer>());
    if (!lineRenderer) {
        engine::log::error("TrajectoryHelper on " + sceneObject().name() + " has no line renderer to pulse.");
    }
}

void TrajectoryHelper::update() {
    engine::LineRenderer* line = lineRenderer.get();
    if (!line) {
        return;
    }
    // The absolute value folds the sine into 0 to 1; with the default bounds 0 and 165, a sine of
    // -0.5 gives s = 0.5 and an alpha of 82.
    const float s = std::fabs(std::sin(engine::Time::time() * speed));
    const int alpha =
        static_cast<int>(static_cast<float>(minAlpha) + static_cast<float>(maxAlpha - minAlpha) * s);
    // A bound outside a byte would wrap around to a different opacity; keep it in range instead.
    materialColor.a = static_cast<std::uint8_t>(std::clamp(alpha, 0, 255));
    line->sharedMaterial()->color = engine::Color(materialColor);
}

} // namespace Tutorial

/*
 * Scrolls the line's texture by a time-based offset while the line is enabled.
 */
#include "Scripts/GameSystem/Trajectory.h"

#include "engine/core/Time.h"

#include <cmath>

namespace GameSystem {

void Trajectory::awake() {
    lineRenderer = engine::Ref<engine::LineRenderer>(getComponent<engine::LineRenderer>());
}

void Trajectory::update() {
    engine::LineRenderer* line = lineRenderer.get();
    if (!line || !line->enabled()) {
        return;
    }
    // Wrapped in double before narrowing, so the float stays precise in long runs: 7.25 s gives
    // 0.25.
    const float t = static_cast<float>(std::fmod(engine::Time::timeAsDouble(), 1.0));
    line->material().mainTextureOffset = glm::vec2(-t, 0.f);
}

} // namespace GameSystem

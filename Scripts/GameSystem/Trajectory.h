#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/render/LineRenderer.h"

namespace GameSystem {

// Runs the aiming line's texture along the line, one repeat per second of game time.
class Trajectory : public engine::Component {
protected:
    void awake() override;
    void update() override;

private:
    engine::Ref<engine::LineRenderer> lineRenderer;
};

} // namespace GameSystem

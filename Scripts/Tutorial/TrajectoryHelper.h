#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/render/Color.h"
#include "engine/render/LineRenderer.h"

namespace Tutorial {

// Makes the line on its own scene object pulse: the colour stays, the opacity swings between
// minAlpha and maxAlpha in game time, so the pulse stops while the game is paused.
class TrajectoryHelper : public engine::Component {
public:
    // Its alpha byte is rewritten every frame.
    engine::Color32 materialColor{0, 0, 0, 0};
    // Opacity at the bottom and the top of a pulse, 0 to 255.
    int minAlpha = 0;
    int maxAlpha = 165;
    // Pulse rate; one pulse takes pi / speed seconds. Meant to stay within 1 to 10.
    float speed = 3.f;

protected:
    void start() override;
    void update() override;

private:
    engine::Ref<engine::LineRenderer> lineRenderer;
};

} // namespace Tutorial

#pragma once

#include "engine/core/Component.h"

#include <glm/vec2.hpp>

namespace engine {
class Canvas;
}

namespace Ui::Windows {

// Keeps the windows' canvas at least minSize canvas units large: the windows are laid out for a
// portrait screen, and on a wide, low window (a landscape desktop) or a narrow, tall phone the
// canvas's usual scaling would cut off their titles and close buttons. It shrinks the canvas's
// scale by leaning its width-or-height match, never grows it, and follows the screen's size.
class FitInScreen : public engine::Component {
public:
    glm::vec2 minSize{1080.f, 1440.f};

    // The canvas's width-or-height match (0 width .. 1 height) for this screen: `match` when the
    // canvas is then big enough, else the one that makes it just big enough (or as near as the
    // width and height ratios allow).
    static float fittedMatch(glm::vec2 screen, glm::vec2 reference, float match, glm::vec2 minSize);

protected:
    void awake() override;
    void update() override;

private:
    void fit();

    float designMatch_ = 0.5f;
};

} // namespace Ui::Windows

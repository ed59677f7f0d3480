#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/ui/Graphic.h"

#include <glm/vec4.hpp>

namespace Ui::Windows {

// The raised face of a big window button: it sinks while pressed and turns grey while the button
// cannot be pressed, so that a purchase the player cannot afford reads as such.
class ButtonLook : public engine::Component {
public:
    engine::Ref<engine::Image> face;
    glm::vec4 faceColor{1.f};
    // The darker edge under the face, greyed with it. None on a round button.
    engine::Ref<engine::Image> shadow;
    glm::vec4 shadowColor{1.f};
    // How far the face stands above the button's shadow, in canvas units.
    float raise = 12.f;
    // Greyed as if it could not be pressed, while it still takes taps (to say why it is grey).
    bool dimmed = false;

protected:
    void onEnable() override;
    void update() override;
    void requiredWires(engine::Wiring& wiring) const override { wiring.need("face", face); }

private:
    void apply(bool pressed, bool interactable);

    int shownState_ = -1;
};

} // namespace Ui::Windows

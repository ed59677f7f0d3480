#pragma once

#include "engine/core/Component.h"

namespace Ui {

// Marks its object's button as the one Enter (or Space, a gamepad's A) presses while no button has
// the keyboard's focus: the button a window would take on its own (continue, retry). It is pressed
// while it can be tapped and nothing lies over it, so only the topmost window's default answers
// and a window under another stays as it is.
class DefaultButton : public engine::Component {
protected:
    void awake() override; // the keyboard's focus starts on it
    void update() override;
};

} // namespace Ui

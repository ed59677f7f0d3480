#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace GameSystem {
class TouchController;
}

namespace Ui {

// Hides its scene object once the player has lifted the first touch: the swipe hint of the first
// level teaches the gesture and then gets out of the way of the field.
class HideAfterFirstRelease : public engine::Component {
protected:
    void awake() override;

private:
    void processTouchUp();

    engine::Ref<GameSystem::TouchController> touchController;
};

} // namespace Ui

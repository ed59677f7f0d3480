#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"

namespace Ui::Windows::Modal {
class AnimatedModalWindow;
}

namespace Ui::Windows {

// Escape (a phone's back key) answers the topmost open window (the exit dialog and the egg shop
// close, the top-level-merge dialog goes on where that is free; the windows of an outcome keep
// their choice). Where the screen has a pause dialog (the level), Escape while the level plays with
// no window open or closing opens it as the pause button does, and so does losing the window's
// focus (or minimising it). No pause dialog once the goals are complete. A screen without one (the
// farm) only has its windows answered.
class BackKeyHandler : public engine::Component {
public:
    // The fields below come with the scene's setup.
    // The pause dialog; empty on a screen that has none.
    engine::Ref<Modal::AnimatedModalWindow> exitWindow;
    // The object of the screen's underlay: active while any window is open or closing.
    engine::Ref<engine::SceneObject> underlay;

protected:
    void update() override;
    void requiredWires(engine::Wiring& wiring) const override { wiring.need("underlay", underlay); }
};

} // namespace Ui::Windows

#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"

namespace Ui::Windows::Modal {
class AnimatedModalWindow;
}

namespace Ui::Windows {

// Escape (a phone's back key) does what the pause button does: it opens the exit dialog while
// the level plays, and closes it again while it is open. With another window open it does
// nothing, so that no window's choice can be skipped.
class BackKeyHandler : public engine::Component {
public:
    // The fields below come with the scene's setup.
    engine::Ref<Modal::AnimatedModalWindow> exitWindow;
    // The object of the screen's underlay: active while any window is open or closing.
    engine::Ref<engine::SceneObject> underlay;

protected:
    void update() override;
};

} // namespace Ui::Windows

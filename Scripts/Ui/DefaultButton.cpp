#include "Scripts/Ui/DefaultButton.h"

#include "engine/platform/Input.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiEventSystem.h"

namespace Ui {

void DefaultButton::awake() {
    if (engine::Button* button = getComponent<engine::Button>()) {
        button->focusFirst = true;
    }
}

void DefaultButton::update() {
    // Space too, which a gamepad's A plays: a pad takes a window's answer with A alone. A press
    // the focus has taken is not seen here.
    const char* key = engine::Input::getKeyDown("Return")  ? "Return"
                      : engine::Input::getKeyDown("Space") ? "Space"
                                                           : nullptr;
    if (!key || engine::Input::textInputWanted()) {
        return;
    }
    engine::Button* button = getComponent<engine::Button>();
    const engine::RectTransform* rect = button ? button->rectTransform() : nullptr;
    if (!rect || !button->enabled() || !button->interactable()) {
        return;
    }
    // Reachable as a tap on its middle would be: no other window or element covers it.
    const engine::UiRect r = rect->screenRect();
    const glm::vec2 middle{r.x + r.width * 0.5f, r.y + r.height * 0.5f};
    if (engine::UiEventSystem::buttonAt(middle) == button) {
        engine::Input::useKeyDown(key); // a window that closes now does not let the game kick with it
        button->onClick.raise();
    }
}

} // namespace Ui

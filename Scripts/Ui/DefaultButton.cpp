#include "Scripts/Ui/DefaultButton.h"

#include "engine/platform/Input.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiEventSystem.h"

namespace Ui {

void DefaultButton::update() {
    if (!engine::Input::getKeyDown("Return") || engine::Input::textInputWanted()) {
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
        button->onClick.raise();
    }
}

} // namespace Ui

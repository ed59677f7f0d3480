#include "Scripts/Ui/Windows/ButtonLook.h"

#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"

namespace Ui::Windows {

void ButtonLook::onEnable() {
    shownState_ = -1;
    update();
}

void ButtonLook::update() {
    const engine::Button* button = getComponent<engine::Button>();
    const bool interactable = !button || button->interactable();
    const bool pressed = button && button->isPressed() && interactable;
    const int state = (pressed ? 1 : 0) | (interactable ? 2 : 0);
    if (state != shownState_) {
        shownState_ = state;
        apply(pressed, interactable);
    }
}

void ButtonLook::apply(bool pressed, bool interactable) {
    engine::Image* image = face.get();
    if (!image) {
        return;
    }
    glm::vec4 color = faceColor;
    if (!interactable) {
        const float grey = 0.3f * color.r + 0.59f * color.g + 0.11f * color.b;
        color = {grey * 0.8f + 0.15f, grey * 0.8f + 0.15f, grey * 0.8f + 0.15f, color.a};
    } else if (pressed) {
        color = {color.r * 0.85f, color.g * 0.85f, color.b * 0.85f, color.a};
    }
    image->setColor(color);
    if (engine::RectTransform* rect = image->rectTransform()) {
        // Pressed, the face sinks most of the way onto its shadow.
        const float sink = pressed ? raise * 0.7f : 0.f;
        rect->setOffsetMin({rect->offsetMin().x, raise - sink});
        rect->setOffsetMax({rect->offsetMax().x, -sink});
    }
}

} // namespace Ui::Windows

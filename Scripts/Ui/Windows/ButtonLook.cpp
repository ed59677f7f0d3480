/*
 * Derives a button's look from its state on every update and repaints when that state changes.
 * update() packs the state into a number and compares it with the last one shown; apply() then
 * colours the face and shadow and moves the face.
 */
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
    const bool interactable = (!button || button->interactable()) && !dimmed;
    const bool pressed = button && button->isPressed() && interactable;
    // Pressed counts only while interactable, so the state is 0, 2 or 3. Colours and raise are not
    // part of it: a change to them shows at the next change of state.
    const int state = (pressed ? 1 : 0) | (interactable ? 2 : 0);
    if (state != shownState_) {
        shownState_ = state;
        apply(pressed, interactable);
    }
}

namespace {

glm::vec4 greyed(glm::vec4 color) {
    // The weights add up to 1, so channels from 0 to 1 end between 0.15 for black and 0.95 for
    // white.
    const float grey = (0.3f * color.r + 0.59f * color.g + 0.11f * color.b) * 0.8f + 0.15f;
    return {grey, grey, grey, color.a};
}

} // namespace

void ButtonLook::apply(bool pressed, bool interactable) {
    if (engine::Image* edge = shadow.get()) {
        edge->setColor(interactable ? shadowColor : greyed(shadowColor));
    }
    engine::Image* image = face.get();
    glm::vec4 color = faceColor;
    if (!interactable) {
        color = greyed(color);
    } else if (pressed) {
        color = {color.r * 0.85f, color.g * 0.85f, color.b * 0.85f, color.a};
    }
    image->setColor(color);
    if (engine::RectTransform* rect = image->rectTransform()) {
        // Pressed, the face sinks most of the way onto its shadow.
        const float sink = pressed ? raise * 0.7f : 0.f;
        // Both edges move by the same amount, which keeps the face's height: with a raise of 12, a
        // press sinks it 8.4, giving 3.6 below and -8.4 above.
        rect->setOffsetMin({rect->offsetMin().x, raise - sink});
        rect->setOffsetMax({rect->offsetMax().x, -sink});
    }
}

} // namespace Ui::Windows

/*
 * Scrolls by moving the content's anchoredPosition.y, which is itself the scroll state. Drags and
 * wheel steps both go through setPosition, which keeps the value in range.
 */
#include "engine/ui/ScrollPanel.h"

#include <algorithm>

#include "engine/core/SceneObject.h"
#include "engine/ui/RectMask.h"
#include "engine/ui/RectTransform.h"

namespace engine {

void ScrollPanel::awake() {
    rectTransformOf(sceneObject());
    if (!getComponent<RectMask>()) {
        sceneObject().addComponent<RectMask>();
    }
}

float ScrollPanel::maxPosition() const {
    const RectTransform* c = content.get();
    const RectTransform* self = getComponent<RectTransform>();
    if (!c || !self) {
        return 0.f;
    }
    // Content 900 high in a panel 600 high can scroll by 300; content that fits gives 0, which
    // also keeps the clamp's bounds in order.
    return std::max(c->rect().height - self->rect().height, 0.f);
}

float ScrollPanel::position() const {
    const RectTransform* c = content.get();
    return c ? c->anchoredPosition().y : 0.f;
}

void ScrollPanel::setPosition(float position) {
    if (RectTransform* c = content.get()) {
        glm::vec2 p = c->anchoredPosition();
        p.y = std::clamp(position, 0.f, maxPosition());
        c->setAnchoredPosition(p);
    }
}

float ScrollPanel::pixelsPerUnit() const {
    const RectTransform* self = getComponent<RectTransform>();
    if (!self || self->rect().height <= 0.f) {
        return 1.f;
    }
    // A panel 600 units high shown on 300 pixels gives 0.5, so a drag of 10 pixels moves the
    // content 20 units. The fallback of 1 keeps dragBy from dividing by zero.
    const float ratio = self->screenRect().height / self->rect().height;
    return ratio > 0.f ? ratio : 1.f;
}

void ScrollPanel::dragBy(float screenDy) {
    setPosition(position() + screenDy / pixelsPerUnit());
}

void ScrollPanel::wheel(float notches) {
    // Wheel up shows what is above: the content moves down.
    setPosition(position() - notches * wheelStep);
}

} // namespace engine

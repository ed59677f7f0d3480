/*
 * Places children side by side around the centre of their parent, using the width in each child's
 * sizeDelta.
 */
#include "engine/ui/RowLayout.h"

#include "engine/core/SceneObject.h"
#include "engine/ui/RectTransform.h"

namespace engine {

void RowLayout::update() {
    // The initial laidOut_ matches no real count, so the first update always lays out.
    if (sceneObject().childCount() != laidOut_) {
        layOut();
    }
}

void RowLayout::layOut() {
    laidOut_ = sceneObject().childCount();
    float total = 0.f;
    for (SceneObject* child : sceneObject().children()) {
        if (auto* rect = child->getComponent<RectTransform>()) {
            total += rect->sizeDelta().x;
        }
    }
    total += spacing * static_cast<float>(laidOut_ > 0 ? laidOut_ - 1 : 0);
    // Widths 100 and 60 with spacing 24 total 184, so x starts at -92 and the centres land at -42
    // and 62.
    float x = -total / 2.f;
    for (SceneObject* child : sceneObject().children()) {
        if (auto* rect = child->getComponent<RectTransform>()) {
            const float width = rect->sizeDelta().x;
            rect->setAnchorMin({0.5f, 0.5f});
            rect->setAnchorMax({0.5f, 0.5f});
            rect->setPivot({0.5f, 0.5f});
            rect->setAnchoredPosition({x + width / 2.f, 0.f});
            x += width + spacing;
        }
    }
}

} // namespace engine

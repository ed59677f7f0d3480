/*
 * Small helpers that create scene objects and give them a placed rect transform or the shared
 * label style. They return references to what they made, so callers can go on setting it up.
 */
#include "content/kit/UiKit.h"

#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "engine/ui/RectTransform.h"

namespace content {

engine::SceneObject& object(const char* name, engine::SceneObject* parent) {
    return engine::createObject(name, parent);
}

// Adds a new transform without looking for one, so it is meant for objects that have none yet;
// rectOf copes with both cases.
engine::RectTransform& rect(engine::SceneObject& o, glm::vec2 anchor, glm::vec2 pivot, glm::vec2 position,
                            glm::vec2 size) {
    auto& r = o.addComponent<engine::RectTransform>();
    r.setAnchorMin(anchor);
    r.setAnchorMax(anchor);
    r.setPivot(pivot);
    r.setAnchoredPosition(position);
    r.setSizeDelta(size);
    return r;
}

engine::RectTransform& rectOf(engine::SceneObject& o, glm::vec2 size) {
    auto* r = o.getComponent<engine::RectTransform>();
    if (!r) {
        r = &o.addComponent<engine::RectTransform>();
    }
    // An existing transform keeps its anchors, pivot and position.
    r->setSizeDelta(size);
    return *r;
}

engine::Text& label(engine::SceneObject& o, int fontSize, engine::TextAnchor alignment) {
    auto& text = o.addComponent<engine::Text>();
    text.fontSize = fontSize;
    text.alignment = alignment;
    text.bold = true;
    text.setColor({1.f, 1.f, 1.f, 1.f});
    text.outline = true;
    text.outlineColor = LABEL_BROWN.vec4();
    text.raycastTarget = false;
    return text;
}

} // namespace content

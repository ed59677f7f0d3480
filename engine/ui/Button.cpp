/*
 * Stores the interactable flag and looks up the RectTransform on every call instead of caching it.
 */
#include "engine/ui/Button.h"

#include "engine/core/SceneObject.h"
#include "engine/ui/RectTransform.h"

namespace engine {

void Button::setInteractable(bool interactable) {
    interactable_ = interactable;
}

RectTransform* Button::rectTransform() const {
    return getComponent<RectTransform>();
}

} // namespace engine

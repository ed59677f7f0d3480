#include "_Packages/Quillfen/DemoMode/Scripts/DemoTouchIcon.h"

#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"

#include <algorithm>

namespace Quillfen::DemoMode::Scripts {

void DemoTouchIcon::awake() {
    image = engine::Ref<engine::Image>(getComponent<engine::Image>());
    _rectTransform = engine::Ref<engine::RectTransform>(&engine::rectTransformOf(sceneObject()));
    if (engine::Image* picture = image.get()) {
        alpha = picture->color().a;
        // The icon sits right under the finger: were it hit-testable, the game would take every
        // touch for a touch on the interface and ignore it.
        picture->raycastTarget = false;
    }
}

void DemoTouchIcon::setImageSprite(const std::string& sprite) {
    if (engine::Image* picture = image.get()) {
        picture->sprite = sprite;
    }
}

engine::RectTransform& DemoTouchIcon::getRectTransform() {
    return *_rectTransform;
}

void DemoTouchIcon::update() {
    const float dt = engine::Time::deltaTime();
    if (isFadingOut) {
        if (alpha <= 0.f) {
            return;
        }
        alpha -= dt / hidingTime;
    } else {
        if (alpha >= 1.f) {
            return;
        }
        alpha += dt / showingTime;
    }
    if (engine::Image* picture = image.get()) {
        picture->setAlpha(std::clamp(alpha, 0.f, 1.f));
    }
}

} // namespace Quillfen::DemoMode::Scripts

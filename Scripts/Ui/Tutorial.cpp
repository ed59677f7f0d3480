#include "Scripts/Ui/Tutorial.h"

#include "engine/core/Time.h"
#include "engine/platform/Input.h"
#include "engine/ui/RectTransform.h"

#include <glm/vec3.hpp>

namespace Ui {

void Tutorial::start() {
    screenWidth = static_cast<float>(engine::Input::screenWidth());
    fingerSpeed = screenWidth;
    startRoutine(moveLeft());
}

engine::Routine Tutorial::moveLeft() {
    while (fingerImage) {
        const glm::vec2 position = fingerPosition();
        if (position.x <= STOP_AT_SCREEN_FRACTION * screenWidth) {
            co_return;
        }
        // The frame's game-time duration: a paused game leaves the finger where it is.
        setFingerPosition(glm::vec2(position.x - engine::Time::deltaTime() * fingerSpeed, position.y));
        co_await engine::waitSeconds(STEP_SECONDS);
    }
}

glm::vec2 Tutorial::fingerPosition() const {
    if (const engine::RectTransform* rect = fingerImage->rectTransform()) {
        return rect->pivotScreenPosition();
    }
    const glm::vec3 world = fingerImage->transform().position();
    return glm::vec2(world.x, world.y);
}

void Tutorial::setFingerPosition(glm::vec2 position) {
    if (engine::RectTransform* rect = fingerImage->rectTransform()) {
        rect->setPivotScreenPosition(position);
        return;
    }
    fingerImage->transform().setPosition(glm::vec3(position, 0.f));
}

} // namespace Ui

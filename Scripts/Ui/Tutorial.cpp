/*
 * Slides a finger image left in a coroutine while update() keeps the whole hint over the launcher
 * and fits the text to the field. Both measure the field through fieldSpan(), in screen pixels, so
 * they agree on its edges after a resize.
 */
#include "Scripts/Ui/Tutorial.h"

#include "engine/core/Time.h"
#include "engine/platform/Input.h"
#include "engine/render/Camera.h"
#include "engine/ui/RectTransform.h"

#include <glm/vec3.hpp>

#include <algorithm>
#include <cmath>

namespace Ui {

void Tutorial::start() {
    // Done before the routine starts, because moving this object also moves the finger, its child.
    followLauncher();
    screenWidth = fieldSpan().y;
    // Tying the speed to the field's width keeps the slide's pace alike on small and large
    // screens. It is set once, so a later resize does not change it.
    fingerSpeed = screenWidth;
    startRoutine(moveLeft());
}

void Tutorial::update() {
    followLauncher();
}

glm::vec2 Tutorial::fieldSpan() const {
    const engine::SceneObject* target = launcher.get();
    const engine::Camera* camera = engine::Camera::main();
    if (!target || !camera || fieldHalfWidth <= 0.f) {
        return {0.f, static_cast<float>(engine::Input::screenWidth())};
    }
    const glm::vec3 at = target->transform().position();
    const float left = camera->worldToScreenPoint(at - glm::vec3(fieldHalfWidth, 0.f, 0.f)).x;
    const float right = camera->worldToScreenPoint(at + glm::vec3(fieldHalfWidth, 0.f, 0.f)).x;
    // x is the left edge and y the width, whichever way round the camera shows the two ends: 200
    // and 800 give {200, 600}.
    return {std::min(left, right), std::abs(right - left)};
}

void Tutorial::followLauncher() {
    const engine::SceneObject* target = launcher.get();
    const engine::Camera* camera = engine::Camera::main();
    engine::RectTransform* own = getComponent<engine::RectTransform>();
    if (!target || !camera || !own) {
        return;
    }
    // Over the launcher across: the finger, a child, moves along and keeps what it slid.
    const float launcherX = camera->worldToScreenPoint(target->transform().position()).x;
    const glm::vec2 pivot = own->pivotScreenPosition();
    // Skips the write when the pivot is already in place; only x follows the launcher, y stays as
    // the scene set it.
    if (std::abs(pivot.x - launcherX) > 0.01f) {
        own->setPivotScreenPosition({launcherX, pivot.y});
    }
    // The text fits the field's width (it wraps or shrinks inside).
    if (engine::RectTransform* rect = label->rectTransform()) {
        const float perUnit = rect->toScreen().scale.x;
        if (perUnit > 0.f) {
            // Converts pixels to canvas units before taking off both margins: 600 pixels at scale
            // 2 with a margin of 30 give 300 - 60 = 240. The floor of 1 keeps a very narrow field
            // from giving a zero or negative width.
            const float width = std::max(fieldSpan().y / perUnit - 2.f * labelMargin, 1.f);
            if (std::abs(rect->sizeDelta().x - width) > 0.5f) {
                rect->setSizeDelta({width, rect->sizeDelta().y});
            }
        }
    }
}

engine::Routine Tutorial::moveLeft() {
    for (;;) {
        const glm::vec2 position = fingerPosition();
        const glm::vec2 field = fieldSpan();
        // The field is measured anew at each step, so the stop moves with a resize. With a left
        // edge of 200 and a width of 600 the finger stops at 200 + 150 = 350 or just past it.
        if (position.x <= field.x + STOP_AT_SCREEN_FRACTION * field.y) {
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

// Mirrors fingerPosition(): both use the pivot if there is a rect and the transform otherwise, so
// a position read from one can be written back through the other.
void Tutorial::setFingerPosition(glm::vec2 position) {
    if (engine::RectTransform* rect = fingerImage->rectTransform()) {
        rect->setPivotScreenPosition(position);
        return;
    }
    fingerImage->transform().setPosition(glm::vec3(position, 0.f));
}

} // namespace Ui

#include "Scripts/GameSystem/TouchController.h"

#include "engine/core/ObjectTemplate.h"
#include "engine/core/SceneObject.h"
#include "engine/platform/Input.h"

#include <memory>

namespace GameSystem {

void TouchController::registerTemplate() {
    auto objectTemplate = std::make_shared<engine::ObjectTemplate>();
    objectTemplate->name = "TouchController";
    objectTemplate->build = [](engine::SceneObject& root) { root.addComponent<TouchController>(); };
    engine::Templates::add(RESOURCE_PATH_TO_PREFAB, std::move(objectTemplate));
}

void TouchController::awake() {
    screenSize = glm::vec2(static_cast<float>(engine::Input::screenWidth()),
                           static_cast<float>(engine::Input::screenHeight()));
}

bool TouchController::isAnyPointerOverUi() {
    if (engine::Input::isPointerOverUi(engine::Input::mousePosition())) {
        return true;
    }
    for (const engine::Touch& touch : engine::Input::touches()) {
        if (engine::Input::isPointerOverUi(touch.position)) {
            return true;
        }
    }
    return false;
}

void TouchController::update() {
    // With no finger down and the primary button neither held, pressed nor released, nothing below
    // can happen; the UI hit test, which walks the whole canvas, is skipped in those frames.
    if (engine::Input::touchCount() == 0 && !engine::Input::getMouseButton(engine::Input::PRIMARY_BUTTON) &&
        !engine::Input::getMouseButtonDown(engine::Input::PRIMARY_BUTTON) &&
        !engine::Input::getMouseButtonUp(engine::Input::PRIMARY_BUTTON)) {
        return;
    }
    // A press on a button belongs to the button: no touch begins, moves or ends over the UI, so a
    // touch that ends there leaves the controller touching until a later touch ends elsewhere.
    if (isAnyPointerOverUi()) {
        return;
    }

    const bool hasTouch = engine::Input::touchCount() > 0;
    const engine::Touch touch = hasTouch ? engine::Input::getTouch(0) : engine::Touch{};

    if (m_isTouching) {
        const bool touchEnded = hasTouch && (touch.phase == engine::TouchPhase::Ended ||
                                             touch.phase == engine::TouchPhase::Canceled);
        if (touchEnded || engine::Input::getMouseButtonUp(engine::Input::PRIMARY_BUTTON)) {
            onTouchUp.raise();
            m_isTouching = false;
            touchStart = glm::vec2(0.f);
            currentTouchPos = glm::vec2(0.f);
            // A touch that has ended has no position: the positions stay (0, 0) until the next.
            return;
        }
        if (hasTouch && touch.phase == engine::TouchPhase::Moved) {
            currentTouchPos = touch.position;
        } else if (engine::Input::getMouseButton(engine::Input::PRIMARY_BUTTON)) {
            currentTouchPos = engine::Input::mousePosition();
        }
        return;
    }

    if (hasTouch && touch.phase == engine::TouchPhase::Began) {
        touchStart = touch.position;
        currentTouchPos = touch.position;
    } else if (engine::Input::getMouseButtonDown(engine::Input::PRIMARY_BUTTON)) {
        touchStart = engine::Input::mousePosition();
        currentTouchPos = touchStart;
    } else {
        return;
    }
    m_isTouching = true;
    onTouchDown.raise();
}

float TouchController::getHorizontalDistance() const {
    return currentTouchPos.x - touchStart.x;
}

float TouchController::getVerticalDistance() const {
    return currentTouchPos.y - touchStart.y;
}

float TouchController::getHorizontalDistanceScreenPercent() const {
    const float distance = getHorizontalDistance();
    return distance == 0.f ? 0.f : distance / screenSize.x;
}

float TouchController::getVerticalDistanceScreenPercent() const {
    const float distance = getVerticalDistance();
    return distance == 0.f ? 0.f : distance / screenSize.y;
}

} // namespace GameSystem

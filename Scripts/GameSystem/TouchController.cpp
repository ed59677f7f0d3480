#include "Scripts/GameSystem/TouchController.h"

#include "Scripts/GameSystem/GameSceneManager.h"

#include "engine/core/ObjectTemplate.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/platform/Input.h"

#include <algorithm>
#include <memory>

namespace GameSystem {

void TouchController::registerTemplate() {
    auto objectTemplate = std::make_shared<engine::ObjectTemplate>();
    objectTemplate->name = "TouchController";
    objectTemplate->build = [](engine::SceneObject& root) { root.addComponent<TouchController>(); };
    engine::Templates::add(RESOURCE_PATH_TO_PREFAB, std::move(objectTemplate));
}

void TouchController::awake() {
    readScreenSize();
}

void TouchController::beginTouch(glm::vec2 at) {
    touchStart = at;
    currentTouchPos = at;
    m_isTouching = true;
    onTouchDown.raise();
}

void TouchController::endTouch() {
    onTouchUp.raise();
    m_isTouching = false;
    byKeys_ = false;
    touchStart = glm::vec2(0.f);
    currentTouchPos = glm::vec2(0.f);
}

bool TouchController::updateKeys() {
    using engine::Input;
    if (Input::textInputWanted()) {
        return false; // the keys are typing into a text field
    }
    const bool left = Input::getKey("Left");
    const bool right = Input::getKey("Right");
    const bool kick = Input::getKeyDown("Space");

    if (byKeys_) {
        const bool hasTouch = Input::touchCount() > 0;
        const bool fingerDown = hasTouch && Input::getTouch(0).phase == engine::TouchPhase::Began;
        const glm::vec2 at = fingerDown ? Input::getTouch(0).position : Input::mousePosition();
        if ((fingerDown || Input::getMouseButtonDown(Input::PRIMARY_BUTTON)) && !Input::isPointerOverUi(at)) {
            // The finger or the mouse goes on from the keys' aim: the same distance from a new start.
            touchStart = at - (currentTouchPos - touchStart);
            currentTouchPos = at;
            byKeys_ = false;
            return false;
        }
        if (kick) {
            endTouch();
            return true;
        }
        const float direction = (right ? 1.f : 0.f) - (left ? 1.f : 0.f);
        const float reach = keySwipeReach * screenSize.x;
        const float swiped =
            getHorizontalDistance() + direction * keySwipeSpeed * screenSize.x * engine::Time::deltaTime();
        currentTouchPos.x = touchStart.x + std::clamp(swiped, -reach, reach);
        return true;
    }
    if (m_isTouching || !(left || right || kick)) {
        return false; // a finger or the mouse has the touch, or no key is asking
    }
    if (GameSceneManager::getInstance().isGamePaused()) {
        return false; // a window holds the game: its keys are Escape and Enter
    }
    // The keys' touch begins in the screen's middle; only its sideways distance counts.
    beginTouch(screenSize * 0.5f);
    byKeys_ = true;
    if (kick) {
        endTouch();
    }
    return true;
}

void TouchController::readScreenSize() {
    screenSize = glm::vec2(static_cast<float>(engine::Input::screenWidth()),
                           static_cast<float>(engine::Input::screenHeight()));
}

void TouchController::update() {
    // A resized window swipes by its new width at once.
    readScreenSize();
    // The keys are no pointer: they play whatever the pointer is over.
    if (updateKeys()) {
        return;
    }
    using engine::Input;
    const bool hasTouch = Input::touchCount() > 0;
    const engine::Touch touch = hasTouch ? Input::getTouch(0) : engine::Touch{};
    const bool touchBegan = hasTouch && touch.phase == engine::TouchPhase::Began;
    const bool touchEnded =
        hasTouch && (touch.phase == engine::TouchPhase::Ended || touch.phase == engine::TouchPhase::Canceled);
    const bool mouseDown = Input::getMouseButtonDown(Input::PRIMARY_BUTTON);
    const bool mouseUp = Input::getMouseButtonUp(Input::PRIMARY_BUTTON);

    // A press belongs to what it began on. One that began on a button or a panel is the UI's
    // until it is lifted, wherever it goes; one that began on the field aims and kicks wherever
    // it is lifted, over the HUD too.
    if (pressOnUi_) {
        if (touchEnded || mouseUp || (!hasTouch && !Input::getMouseButton(Input::PRIMARY_BUTTON))) {
            pressOnUi_ = false;
        }
        return;
    }

    if (m_isTouching) {
        if (touchEnded || mouseUp) {
            // Where it was lifted counts: at a low frame rate a quick swipe's last moves come in
            // the frame that lifts it, and the turn would otherwise lose them.
            if (touchEnded && touch.phase == engine::TouchPhase::Ended) {
                currentTouchPos = touch.position;
            } else if (mouseUp) {
                currentTouchPos = Input::mousePosition();
            }
            endTouch();
            // A touch that has ended has no position: the positions stay (0, 0) until the next.
            return;
        }
        if (hasTouch && touch.phase == engine::TouchPhase::Moved) {
            currentTouchPos = touch.position;
        } else if (Input::getMouseButton(Input::PRIMARY_BUTTON)) {
            currentTouchPos = Input::mousePosition();
        }
        return;
    }

    if (!touchBegan && !mouseDown) {
        return;
    }
    // Only a press that begins asks the UI's hit test, which walks the whole canvas.
    const glm::vec2 at = touchBegan ? touch.position : Input::mousePosition();
    if (Input::isPointerOverUi(at)) {
        pressOnUi_ = true;
        return;
    }
    beginTouch(at);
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

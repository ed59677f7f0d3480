/*
 * While active, asks the gesture detector for the gesture at every update and shows one icon with
 * that gesture's sprite at the finger, or midway between two. The icon is made at the first touch
 * and reused; when the touches end it only fades out. A missing or unfit template logs an error
 * and clears isActive, which stops the updates.
 */
#include "_Packages/Quillfen/DemoMode/Scripts/DemoTouch.h"

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/ui/RectTransform.h"

namespace Quillfen::DemoMode::Scripts {

namespace {

// Needs two current positions, which the detector fills before it reports a two-finger type: (100,
// 200) and (300, 400) give (200, 300).
glm::vec2 midpoint(const Gesture& g) {
    return (g.fingers.currentPositions[0] + g.fingers.currentPositions[1]) * 0.5f;
}

} // namespace

void DemoTouch::awake() {
    gestureDetector.pinchThreshold = pinchThreshold;
}

void DemoTouch::update() {
    if (!isActive) {
        return;
    }
    const Gesture& g = gestureDetector.getCurrentGesture();
    switch (g.type) {
    case GestureType::none:
        // Before the first touch there is no icon, and hideCurrentTouchIcon() would make one just
        // to fade it out.
        if (touchIcon) {
            hideCurrentTouchIcon();
        }
        break;
    case GestureType::singleTouch:
        showGesture(singleTouch, g.fingers.currentPositions[0]);
        break;
    case GestureType::doubleTouch:
        showGesture(doubleTouch, midpoint(g));
        break;
    // The detector holds a pinch's positions, so the icon stays where the pinch was recognised.
    case GestureType::pinchZoomIn:
        showGesture(zoomInPinch, midpoint(g));
        break;
    case GestureType::pinchZoomOut:
        showGesture(zoomOutPinch, midpoint(g));
        break;
    default:
        hideCurrentTouchIcon();
        break;
    }
}

void DemoTouch::showGesture(const std::string& sprite, glm::vec2 position) {
    DemoTouchIcon* icon = getTouchIcon();
    if (!icon) {
        return;
    }
    icon->setImageSprite(sprite);
    showTouchIconAt(position);
}

DemoTouchIcon* DemoTouch::getTouchIcon() {
    if (touchIcon) {
        return touchIcon.get();
    }
    if (!touchIconPrefab) {
        switchOff("it has no touch icon template");
        return nullptr;
    }
    engine::SceneObject& copy = engine::instantiate(*touchIconPrefab, &UICanvas->sceneObject());
    DemoTouchIcon* icon = copy.getComponent<DemoTouchIcon>();
    if (!icon) {
        // Without this the overlay would make a new copy at every frame of a touch.
        engine::destroy(copy);
        switchOff("its touch icon template has no DemoTouchIcon");
        return nullptr;
    }
    touchIcon = engine::Ref<DemoTouchIcon>(icon);
    return icon;
}

void DemoTouch::showTouchIconAt(glm::vec2 position) {
    DemoTouchIcon* icon = getTouchIcon();
    if (!icon) {
        return;
    }
    // The engine's canvases are screen overlays, so there is no world camera to convert with.
    glm::vec2 local{0.f};
    // When the conversion fails, the icon keeps its last position but still fades in.
    if (engine::RectTransform::screenPointToLocalPointInRectangle(
            engine::rectTransformOf(UICanvas->sceneObject()), position, local)) {
        icon->getRectTransform().setAnchoredPosition(local);
    }
    showCurrentTouchIcon();
}

void DemoTouch::showCurrentTouchIcon() {
    if (DemoTouchIcon* icon = getTouchIcon()) {
        // Repeated at every frame of a touch; it only sets the fade's direction, so the fade does
        // not restart.
        icon->startFadeIn();
    }
}

void DemoTouch::hideCurrentTouchIcon() {
    if (DemoTouchIcon* icon = getTouchIcon()) {
        icon->startFadeOut();
    }
}

void DemoTouch::switchOff(const std::string& reason) {
    engine::log::error("Demo touch overlay on " + sceneObject().name() + " switched off: " + reason + ".");
    isActive = false;
}

} // namespace Quillfen::DemoMode::Scripts

#include "_Packages/Quillfen/DemoMode/Scripts/GestureDetector.h"

#include "engine/platform/Input.h"

#include <glm/geometric.hpp>

namespace Quillfen::DemoMode::Scripts {

namespace {

// This frame's touch points. With no finger down, a held primary mouse button counts as one
// finger at the pointer, so a desktop recording shows the player's hand too (a platform that
// also reports its touches as mouse events is read through the touches alone).
std::vector<glm::vec2> currentPoints() {
    std::vector<glm::vec2> points;
    for (const engine::Touch& touch : engine::Input::touches()) {
        points.push_back(touch.position);
    }
    if (points.empty() && engine::Input::getMouseButton(engine::Input::PRIMARY_BUTTON)) {
        points.push_back(engine::Input::mousePosition());
    }
    return points;
}

void setTouchPositions(std::vector<glm::vec2>& positions, const std::vector<glm::vec2>& points, int count) {
    positions.assign(points.begin(), points.begin() + count);
}

} // namespace

const Gesture& GestureDetector::getCurrentGesture() {
    Gesture& g = currentGesture;
    GestureFingers& fingers = g.fingers;
    const std::vector<glm::vec2> points = currentPoints();
    const int touches = static_cast<int>(points.size());
    if (touches <= 0) {
        g.phase = GesturePhase::finish;
        g.type = GestureType::none;
        return g;
    }
    if (touches == 1) {
        if (g.type == GestureType::singleTouch) {
            g.phase = GesturePhase::going;
            setTouchPositions(fingers.currentPositions, points, 1);
            return g;
        }
        g.phase = GesturePhase::start;
        g.type = GestureType::singleTouch;
        setTouchPositions(fingers.initialPositions, points, 1);
        fingers.currentPositions = fingers.initialPositions;
        return g;
    }
    if (touches == 2) {
        // A recognised pinch keeps its type and its positions while both fingers stay down.
        if (g.type == GestureType::pinchZoomIn || g.type == GestureType::pinchZoomOut) {
            return g;
        }
        if (g.type == GestureType::doubleTouch) {
            g.phase = GesturePhase::going;
            setTouchPositions(fingers.currentPositions, points, 2);
            switch (getFingerDistanceDelta(g)) {
            case FingerDistanceDelta::grown:
                g.type = GestureType::pinchZoomIn;
                break;
            case FingerDistanceDelta::reduced:
                g.type = GestureType::pinchZoomOut;
                break;
            case FingerDistanceDelta::stall:
                break;
            }
            return g;
        }
        g.phase = GesturePhase::start;
        g.type = GestureType::doubleTouch;
        setTouchPositions(fingers.initialPositions, points, 2);
        fingers.currentPositions = fingers.initialPositions;
        return g;
    }
    return g;
}

FingerDistanceDelta GestureDetector::getFingerDistanceDelta(const Gesture& gesture) const {
    const std::vector<glm::vec2>& current = gesture.fingers.currentPositions;
    const std::vector<glm::vec2>& initial = gesture.fingers.initialPositions;
    if (current.size() < 2 || current.size() != initial.size()) {
        return FingerDistanceDelta::stall;
    }
    // Against the distance at the start of the two-finger touch, not the previous frame's.
    const float d = glm::distance(current[0], current[1]) - glm::distance(initial[0], initial[1]);
    if (d > pinchThreshold) {
        return FingerDistanceDelta::grown;
    }
    if (d < -pinchThreshold) {
        return FingerDistanceDelta::reduced;
    }
    return FingerDistanceDelta::stall;
}

} // namespace Quillfen::DemoMode::Scripts

#include "Scripts/Farm/FarmCameraControl.h"

#include "Scripts/Farm/FarmAnimal.h"

#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/physics/Bounds.h"
#include "engine/platform/Input.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace Farm {

namespace {

using engine::Input;

// Where a ray enters a box, or a negative number when it misses.
float enter(const engine::Ray& ray, const engine::Bounds& box) {
    float near = 0.f;
    float far = std::numeric_limits<float>::max();
    for (int axis = 0; axis < 3; ++axis) {
        const float o = ray.origin[axis];
        const float d = ray.direction[axis];
        const float lo = box.min()[axis];
        const float hi = box.max()[axis];
        if (std::fabs(d) < 1e-6f) {
            if (o < lo || o > hi) {
                return -1.f;
            }
            continue;
        }
        float t0 = (lo - o) / d;
        float t1 = (hi - o) / d;
        if (t0 > t1) {
            std::swap(t0, t1);
        }
        near = std::max(near, t0);
        far = std::min(far, t1);
        if (near > far) {
            return -1.f;
        }
    }
    return near;
}

} // namespace

FarmAnimal* FarmCameraControl::animalAt(glm::vec2 screenPoint) {
    const engine::Camera* camera = engine::Camera::main();
    if (!camera) {
        return nullptr;
    }
    const engine::Ray ray = camera->screenPointToRay(screenPoint);
    FarmAnimal* best = nullptr;
    float nearest = std::numeric_limits<float>::max();
    // A tap is an event, not a frame: the few animals are looked up when one comes.
    for (FarmAnimal* animal : engine::findObjectsOfType<FarmAnimal>(false)) {
        for (const engine::MeshRenderer* look :
             animal->getComponentsInChildren<engine::MeshRenderer>(false)) {
            const engine::Bounds drawn = look->bounds();
            // Small animals get a finger's width around them.
            const engine::Bounds box =
                engine::Bounds::fromMinMax(drawn.min() - glm::vec3(0.3f), drawn.max() + glm::vec3(0.3f));
            const float t = enter(ray, box);
            if (t >= 0.f && t < nearest) {
                nearest = t;
                best = animal;
            }
        }
    }
    return best;
}

glm::vec3 FarmCameraControl::groundAt(glm::vec2 screenPoint) const {
    const engine::Camera* camera = getComponent<engine::Camera>();
    if (!camera) {
        return glm::vec3(0.f);
    }
    const engine::Ray ray = camera->screenPointToRay(screenPoint);
    // Rays that run to the horizon count as meeting the ground far off, not behind the camera.
    const float down = std::min(ray.direction.y, -0.05f);
    return ray.origin + ray.direction * (-ray.origin.y / down);
}

void FarmCameraControl::cancelPress() {
    pressed_ = false;
    dragging_ = false;
    pinching_ = false;
    lastPinch_ = 0.f;
}

void FarmCameraControl::readInput(glm::vec3 basePosition, glm::vec3 forward, float distance) {
    const float dt = engine::Time::unscaledDeltaTime();
    idle_ += dt;
    // A window holds the game (and its taps) while it is open.
    if (engine::Time::timeScale() == 0.f) {
        cancelPress();
        return;
    }
    const float slop = tapSlop * static_cast<float>(Input::screenHeight());
    const auto touched = [&] { idle_ = 0.f; };

    if (const float wheel = Input::mouseScrollDelta().y;
        wheel != 0.f && !Input::isPointerOverUi(Input::mousePosition())) {
        zoom_ = std::clamp(zoom_ * std::pow(0.88f, wheel), minZoom, maxZoom);
        touched();
    }

    const std::vector<engine::Touch>& touches = Input::touches();
    if (touches.size() >= 2 && !(pressed_ && byMouse_)) {
        if (!pinching_) {
            // A pinch is the farm's when its first finger was, or when both fingers come down on it.
            const bool onFarm = pressed_ || (!Input::isPointerOverUi(touches[0].position) &&
                                             !Input::isPointerOverUi(touches[1].position));
            if (!onFarm) {
                return;
            }
            pinching_ = true;
            pressed_ = true;
            byMouse_ = false;
            dragging_ = true; // a pinch ends no tap
            lastPinch_ = 0.f;
        }
        const float spread = glm::distance(touches[0].position, touches[1].position);
        if (lastPinch_ > 1.f && spread > 1.f) {
            zoom_ = std::clamp(zoom_ * lastPinch_ / spread, minZoom, maxZoom);
        }
        lastPinch_ = spread;
        lastPoint_ = touches[0].position;
        touched();
        return;
    }
    lastPinch_ = 0.f;

    const bool hasTouch = !touches.empty();
    const engine::Touch touch = hasTouch ? touches[0] : engine::Touch{};
    const bool ended =
        hasTouch ? (touch.phase == engine::TouchPhase::Ended || touch.phase == engine::TouchPhase::Canceled)
                 : false;
    if (!pressed_) {
        const bool began = hasTouch ? touch.phase == engine::TouchPhase::Began
                                    : Input::getMouseButtonDown(Input::PRIMARY_BUTTON);
        if (!began) {
            return;
        }
        const glm::vec2 at = hasTouch ? touch.position : Input::mousePosition();
        if (Input::isPointerOverUi(at)) {
            return; // the button's, wherever it goes
        }
        pressed_ = true;
        byMouse_ = !hasTouch;
        dragging_ = false;
        pinching_ = false;
        pressStart_ = at;
        lastPoint_ = at;
        touched();
        return;
    }

    const bool released = byMouse_ ? !Input::getMouseButton(Input::PRIMARY_BUTTON) : (!hasTouch || ended);
    const glm::vec2 at = byMouse_ ? Input::mousePosition() : (hasTouch ? touch.position : lastPoint_);
    touched();
    if (!dragging_ && glm::distance(at, pressStart_) > slop) {
        dragging_ = true;
    }
    if (dragging_ && !pinching_ && at != lastPoint_) {
        // The ground under the finger stays under it.
        const glm::vec3 from = groundAt(lastPoint_);
        const glm::vec3 to = groundAt(at);
        pan_ += glm::vec3(from.x - to.x, 0.f, from.z - to.z);
        apply(basePosition, forward, distance);
    }
    lastPoint_ = at;
    if (released) {
        if (!dragging_) {
            if (FarmAnimal* animal = animalAt(at)) {
                animal->react();
            }
        }
        cancelPress();
    }
}

void FarmCameraControl::apply(glm::vec3 basePosition, glm::vec3 forward, float distance) {
    const glm::vec3 framed = basePosition + forward * distance;
    glm::vec3 look = framed + pan_;
    // The farm's own framing always stands, even where it looks past the farm's edge.
    look.x = std::clamp(look.x, std::min(farmMin.x, framed.x), std::max(farmMax.x, framed.x));
    look.z = std::clamp(look.z, std::min(farmMin.y, framed.z), std::max(farmMax.y, framed.z));
    pan_ = look - framed;
    transform().setPosition(look - forward * (distance * zoom_));
}

void FarmCameraControl::update() {
    engine::CameraBrain* cameraBrain = brain.get();
    if (!cameraBrain) {
        return;
    }
    // A move of the farm's own (a new section, the finished farm) starts from the view the player
    // made, so the offset goes at once and the blend carries the camera on smoothly.
    const bool blending = cameraBrain->isBlending();
    if (blending && !wasBlending_) {
        pan_ = glm::vec3(0.f);
        zoom_ = 1.f;
        cancelPress();
    }
    wasBlending_ = blending;

    // Where the brain put the camera this frame, and the ground point in the middle of its view.
    const glm::vec3 basePosition = transform().position();
    const glm::vec3 forward = transform().rotation() * glm::vec3(0.f, 0.f, 1.f);
    const float distance = basePosition.y / std::max(-forward.y, 0.05f);
    apply(basePosition, forward, distance);
    readInput(basePosition, forward, distance);

    if (idle_ > idleSeconds && !pressed_) {
        const float k = std::clamp(returnRate * engine::Time::unscaledDeltaTime(), 0.f, 1.f);
        pan_ *= 1.f - k;
        zoom_ += (1.f - zoom_) * k;
        if (glm::length(pan_) < 1e-3f && std::fabs(zoom_ - 1.f) < 1e-4f) {
            pan_ = glm::vec3(0.f);
            zoom_ = 1.f;
        }
    }
    apply(basePosition, forward, distance);
}

} // namespace Farm

/*
 * Turns a camera's transform and lens settings into matrices, and converts points between world,
 * viewport and screen. The way out multiplies by the view and projection; the way back casts a ray
 * through the inverse of the same product, so both directions agree. The screen versions only
 * rescale by pixelRect() and hand over to the viewport ones. Enabled cameras sit in one list in
 * the order of enabling, which main() searches.
 */
#include "engine/render/Camera.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/platform/Input.h"

namespace engine {

namespace {
std::vector<Camera*>& live() {
    static auto* cameras = new std::vector<Camera*>(); // never freed, see MeshRenderer
    return *cameras;
}
// Does nothing for a camera that is not listed, so onDisable() and the destructor may both call
// it.
void forget(Camera* camera) {
    auto& cams = live();
    cams.erase(std::remove(cams.begin(), cams.end(), camera), cams.end());
}
} // namespace

glm::vec4 Camera::pixelRect() const {
    const float w = static_cast<float>(Input::screenWidth());
    const float h = static_cast<float>(Input::screenHeight());
    const glm::vec4 r = glm::clamp(rect, glm::vec4(0.f), glm::vec4(1.f));
    return {r.x * w, r.y * h, r.z * w, r.w * h};
}

int Camera::pixelWidth() const {
    return static_cast<int>(std::lround(pixelRect().z));
}

int Camera::pixelHeight() const {
    return static_cast<int>(std::lround(pixelRect().w));
}

float Camera::aspect() const {
    if (aspectOverride_ > 0.f) {
        return aspectOverride_;
    }
    const glm::vec4 r = pixelRect();
    // A rect without height has no ratio; 1 keeps the projection finite.
    return r.w > 0.f ? r.z / r.w : 1.f;
}

glm::mat4 Camera::worldToCameraMatrix() const {
    const Transform& t = transform();
    // The object's scale is left out, so a scaled object does not distort the view.
    const glm::mat4 cameraToWorld =
        glm::translate(glm::mat4(1.f), t.position()) * glm::mat4_cast(t.rotation());
    // The camera looks along its +Z; eye space looks along -Z, so Z flips.
    return glm::scale(glm::mat4(1.f), glm::vec3(1.f, 1.f, -1.f)) * glm::inverse(cameraToWorld);
}

glm::mat4 Camera::projectionMatrix() const {
    const float a = aspect();
    if (orthographic) {
        const float h = orthographicSize;
        // Size 5 at aspect 2 shows 20 units across and 10 up.
        return glm::ortho(-h * a, h * a, -h, h, nearClipPlane, farClipPlane);
    }
    return glm::perspective(glm::radians(fieldOfView), a, nearClipPlane, farClipPlane);
}

glm::vec3 Camera::worldToViewportPoint(glm::vec3 world) const {
    const glm::vec4 eye = worldToCameraMatrix() * glm::vec4(world, 1.f);
    const glm::vec4 clip = projectionMatrix() * eye;
    // w is 0 for a point in the plane of a perspective camera, where the divide has no result.
    const glm::vec3 ndc = clip.w != 0.f ? glm::vec3(clip) / clip.w : glm::vec3(clip);
    // Maps -1..1 to 0..1; eye space looks along -Z, so the sign flips to give a positive distance
    // in front.
    return {ndc.x * 0.5f + 0.5f, ndc.y * 0.5f + 0.5f, -eye.z};
}

glm::vec3 Camera::worldToScreenPoint(glm::vec3 world) const {
    const glm::vec3 v = worldToViewportPoint(world);
    const glm::vec4 r = pixelRect();
    return {r.x + v.x * r.z, r.y + v.y * r.w, v.z};
}

glm::vec3 Camera::viewportToWorldPoint(glm::vec3 viewport) const {
    const Ray ray = viewportPointToRay({viewport.x, viewport.y});
    // z is the distance along the camera's forward axis, not along the ray.
    const glm::vec3 forward = transform().forward();
    const float along = glm::dot(ray.direction, forward);
    const float nearDistance = glm::dot(ray.origin - transform().position(), forward);
    if (along <= 0.f) {
        return ray.origin + forward * (viewport.z - nearDistance);
    }
    // The ray starts on the near plane, so that distance is taken off first. With near 0.3, z 10.3
    // and a ray whose forward part is 0.5, it walks (10.3 - 0.3) / 0.5 = 20 units.
    return ray.getPoint((viewport.z - nearDistance) / along);
}

glm::vec3 Camera::screenToWorldPoint(glm::vec3 screen) const {
    const glm::vec4 r = pixelRect();
    // An empty rect gives 0 instead of a division by zero.
    const float vx = r.z > 0.f ? (screen.x - r.x) / r.z : 0.f;
    const float vy = r.w > 0.f ? (screen.y - r.y) / r.w : 0.f;
    return viewportToWorldPoint({vx, vy, screen.z});
}

Ray Camera::viewportPointToRay(glm::vec2 viewport) const {
    const glm::mat4 inv = glm::inverse(viewProjection());
    const glm::vec2 ndc = viewport * 2.f - 1.f;
    // Depths -1 and 1 are the near and far planes in OpenGL's clip space. Joining the two
    // unprojected points gives the ray for perspective and orthographic cameras alike.
    const glm::vec4 nearH = inv * glm::vec4(ndc, -1.f, 1.f);
    const glm::vec4 farH = inv * glm::vec4(ndc, 1.f, 1.f);
    const glm::vec3 nearP = glm::vec3(nearH) / nearH.w;
    const glm::vec3 farP = glm::vec3(farH) / farH.w;
    return {nearP, glm::normalize(farP - nearP)};
}

Ray Camera::screenPointToRay(glm::vec2 screen) const {
    const glm::vec4 r = pixelRect();
    return viewportPointToRay(
        {r.z > 0.f ? (screen.x - r.x) / r.z : 0.f, r.w > 0.f ? (screen.y - r.y) / r.w : 0.f});
}

Camera* Camera::main() {
    for (Camera* c : live()) {
        if (c->sceneObject().compareTag("MainCamera")) {
            return c;
        }
    }
    return nullptr;
}

const std::vector<Camera*>& Camera::allCameras() {
    return live();
}

void Camera::onEnable() {
    // Appending keeps the order of enabling that main() and allCameras() promise.
    live().push_back(this);
}

void Camera::onDisable() {
    forget(this);
}

Camera::~Camera() {
    forget(this);
}

} // namespace engine

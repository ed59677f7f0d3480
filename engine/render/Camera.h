#pragma once

#include <cstdint>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/render/Color.h"
#include "engine/render/Renderer.h"

namespace engine {

enum class CameraClearFlags { SolidColor, DepthOnly, Nothing };

struct Ray {
    glm::vec3 origin{0.f};
    glm::vec3 direction{0.f, 0.f, 1.f}; // unit length
    glm::vec3 getPoint(float distance) const { return origin + direction * distance; }
};

// A view of the 3D scene from its object's transform, looking along the object's +Z with +Y up
// and +X to the right of the screen. Screen points are pixels with the origin at the bottom left;
// the screen is Input's screen size. Works the same with or without a window.
class Camera : public Component {
public:
    bool orthographic = false;
    float orthographicSize = 5.f; // half the visible height, in world units
    float fieldOfView = 60.f;     // vertical, degrees
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000.f;
    CameraClearFlags clearFlags = CameraClearFlags::SolidColor;
    Color backgroundColor{0.19f, 0.30f, 0.47f, 1.f};
    // Cameras draw in order of depth, lower first.
    float depth = 0.f;
    // Bits of the renderers' layers this camera draws.
    std::uint32_t cullingMask = 0xFFFFFFFFu;
    // Part of the screen it draws into, as fractions (x, y, width, height) from the bottom left.
    glm::vec4 rect{0.f, 0.f, 1.f, 1.f};

    // Width / height of the part of the screen it draws into, unless set.
    float aspect() const;
    void setAspect(float aspect) { aspectOverride_ = aspect; }
    void resetAspect() { aspectOverride_ = 0.f; }

    // The part of the screen it draws into, in pixels (x, y, width, height).
    glm::vec4 pixelRect() const;
    int pixelWidth() const;
    int pixelHeight() const;

    // World to camera space (looking down -Z, as OpenGL's eye space) and the projection.
    glm::mat4 worldToCameraMatrix() const;
    glm::mat4 projectionMatrix() const;
    glm::mat4 viewProjection() const { return projectionMatrix() * worldToCameraMatrix(); }

    // Screen point (x, y in pixels) with z = world distance in front of the camera.
    glm::vec3 worldToScreenPoint(glm::vec3 world) const;
    glm::vec3 screenToWorldPoint(glm::vec3 screen) const;
    // Viewport points are fractions of the camera's rect, z as above.
    glm::vec3 worldToViewportPoint(glm::vec3 world) const;
    glm::vec3 viewportToWorldPoint(glm::vec3 viewport) const;
    Ray screenPointToRay(glm::vec2 screen) const;
    Ray viewportPointToRay(glm::vec2 viewport) const;

    // The first active and enabled camera tagged "MainCamera" (in the order they were enabled),
    // or null.
    static Camera* main();
    // Cameras that are active and enabled, in the order they were enabled.
    static const std::vector<Camera*>& allCameras();

    ~Camera() override;

protected:
    void onEnable() override;
    void onDisable() override;

private:
    float aspectOverride_ = 0.f;
};

} // namespace engine

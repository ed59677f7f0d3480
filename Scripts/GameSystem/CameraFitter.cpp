#include "Scripts/GameSystem/CameraFitter.h"

#include "engine/render/Renderer.h"

#include <glm/geometric.hpp>

#include <algorithm>
#include <cmath>

namespace GameSystem {

void CameraFitter::start() {
    if (!targetCamera) {
        targetCamera = engine::Ref<engine::Camera>(engine::Camera::main());
    }
    engine::Camera* camera = targetCamera.get();
    if (camera && camera->orthographic) {
        FitCamera();
    }
}

// A window resized, turned or made full screen during the level is framed again at once, and so
// is a heads-up bar that changed its height with the screen's shape.
void CameraFitter::update() {
    engine::Camera* camera = targetCamera.get();
    if (!fitted_ || !camera || !camera->orthographic) {
        return;
    }
    if (engine::Canvas::screenSize() != fittedScreen_ || hudTopHeight != fittedHudHeight_) {
        FitCamera();
    }
}

void CameraFitter::FitCamera() {
    fitted_ = true;
    fittedScreen_ = engine::Canvas::screenSize();
    fittedHudHeight_ = hudTopHeight;
    const CameraPreset preset = getPresetForCurrentScreen();
    engine::Camera& camera = *targetCamera;
    camera.orthographicSize = preset.orthoSize;
    camera.transform().setPosition(preset.cameraPosition);
}

float CameraFitter::getRoundedAspectRatio() const {
    const float scaled = targetCamera->aspect() * 100.f;
    float hundredths = std::floor(scaled);
    const float fraction = scaled - hundredths;
    if (fraction > 0.5f || (fraction == 0.5f && std::fmod(hundredths, 2.f) != 0.f)) {
        hundredths += 1.f;
    }
    return hundredths / 100.f;
}

CameraPreset CameraFitter::getPresetForCurrentScreen() const {
    const float aspect = targetCamera->aspect();
    const float rounded = getRoundedAspectRatio();
    for (const CameraPreset& preset : presets) {
        if (std::fabs(preset.aspectRatio - rounded) < PRESET_TOLERANCE) {
            return preset;
        }
    }
    const engine::Bounds bounds = CalculateBounds(*targetObject);
    // The box's half size across and up the screen: its world x and y for a camera looking along
    // +Z, its x and z for one looking down on the playfield.
    const engine::Transform& view = targetCamera->transform();
    const float halfWidth = glm::dot(glm::abs(view.right()), bounds.extents);
    const float halfHeight = glm::dot(glm::abs(view.up()), bounds.extents);
    // The object fits in the part of the screen below the heads-up bar.
    const float hud = hudShare();
    CameraPreset computed;
    computed.orthoSize = std::max(halfHeight / (1.f - hud), halfWidth / aspect) + margin;
    // Centred on the object across and up the screen, the camera's own distance along its view
    // kept, and the height YOffset above the object's centre. The view centre then moves up by
    // half the bar, so that the object sits in the middle of the free part.
    const glm::vec3 target = bounds.center + glm::vec3(0.f, YOffset, 0.f);
    const glm::vec3 forward = view.forward();
    glm::vec3 position = target + forward * glm::dot(view.position() - target, forward);
    position.y = target.y;
    position += view.up() * (hud * computed.orthoSize);
    computed.cameraPosition = position;
    computed.aspectRatio = aspect;
    return computed;
}

float CameraFitter::hudShare() const {
    const engine::Canvas* canvas = hudCanvas.get();
    const float screenHeight = engine::Canvas::screenSize().y;
    if (!canvas || hudTopHeight <= 0.f || screenHeight <= 0.f) {
        return 0.f;
    }
    return std::clamp(hudTopHeight * canvas->scaleFactor() / screenHeight, 0.f, MAX_HUD_SHARE);
}

engine::Bounds CameraFitter::CalculateBounds(const engine::SceneObject& target) const {
    const std::vector<engine::Renderer*> renderers = target.getComponentsInChildren<engine::Renderer>();
    if (renderers.empty()) {
        return engine::Bounds(target.transform().position(), glm::vec3(0.f));
    }
    glm::vec3 lo = renderers.front()->bounds().min();
    glm::vec3 hi = renderers.front()->bounds().max();
    for (const engine::Renderer* renderer : renderers) {
        const engine::Bounds b = renderer->bounds();
        lo = glm::min(lo, b.min());
        hi = glm::max(hi, b.max());
    }
    return engine::Bounds::fromMinMax(lo, hi);
}

} // namespace GameSystem

#pragma once

#include <glm/vec3.hpp>

namespace GameSystem {

// A hand-made camera set-up for one screen aspect ratio, edited in the level scene.
struct CameraPreset {
    // Width / height of the screen it is made for.
    float aspectRatio = 0.f;
    // Half the visible height, in world units.
    float orthoSize = 0.f;
    // World position of the camera.
    glm::vec3 cameraPosition{0.f};

    bool operator==(const CameraPreset&) const = default;
};

} // namespace GameSystem

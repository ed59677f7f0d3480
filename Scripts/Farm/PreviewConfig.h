#pragma once

#include <glm/vec3.hpp>

namespace Farm {

// How the wish panel's 3D preview frames one farm item.
struct PreviewConfig {
    bool useTargetRotation = true;
    glm::vec3 targetRotation{0.f, 0.f, 0.f}; // Euler degrees
    float targetOffsetX = 0.f;
    float targetOffsetY = 0.f;
    float cameraFov = 43.f;      // degrees, 20 to 100 in the editor
    float cameraDistance = -2.f; // -10 to 0 in the editor
};

} // namespace Farm

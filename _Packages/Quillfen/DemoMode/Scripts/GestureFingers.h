#pragma once

#include <glm/vec2.hpp>

#include <vector>

namespace Quillfen::DemoMode::Scripts {

// Screen positions in pixels, one per finger: where the gesture began and where it is now.
class GestureFingers {
public:
    std::vector<glm::vec2> currentPositions;
    std::vector<glm::vec2> initialPositions;
};

} // namespace Quillfen::DemoMode::Scripts

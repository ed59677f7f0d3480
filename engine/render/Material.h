#pragma once

#include <glm/vec2.hpp>

#include "engine/render/Color.h"

namespace engine {

// The procedural textures a line can run along it. The texture's u runs along the line, v across.
enum class LineTexture {
    Solid,  // no pattern
    Dashed, // one dash and one gap per repeat
    Arrows, // one chevron per repeat, pointing along the line
    Dots,   // one round dot per repeat
};

// What a line is drawn with: its colour (multiplied with the line's own colours) and how its
// texture repeats and moves along it.
struct Material {
    Color color = Color::white();
    LineTexture texture = LineTexture::Solid;
    glm::vec2 mainTextureOffset{0.f}; // added to the texture coordinates
    glm::vec2 mainTextureScale{1.f};  // repeats per texture unit
};

} // namespace engine

#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include <glm/vec2.hpp>

namespace engine {

// An icon is a shape given by a signed distance function: for a point p in [-1, 1]^2 (the
// icon's square, y up, units of half its size) the distance to its outline, negative inside,
// and a brightness (1 = the tint as it is) for a little shading. Renderers sample it once into
// a distance-field picture and draw it sharp at any size.
struct IconSample {
    float distance = 1.f;
    float shade = 1.f;
};
using IconShape = std::function<IconSample(glm::vec2 p)>;

// The named icons that images and particles can show. The content registers its own; the
// engine defines none but the fallback disc that an unknown name draws.
namespace icons {

// Registers (or replaces) an icon.
void define(std::string name, IconShape shape);
bool has(std::string_view name);
// The icon's shape; the disc for an unknown name.
const IconShape& shape(std::string_view name);
// Grows at every define, so that renderers can drop what they sampled.
std::uint64_t version();
void remove(std::string_view name);

} // namespace icons
} // namespace engine

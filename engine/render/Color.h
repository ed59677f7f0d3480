#pragma once

#include <algorithm>
#include <cstdint>

#include <glm/vec4.hpp>

namespace engine {

// A colour of four bytes, as colours are stored in the scenes' setups.
struct Color32 {
    std::uint8_t r = 0;
    std::uint8_t g = 0;
    std::uint8_t b = 0;
    std::uint8_t a = 0;

    constexpr Color32() = default;
    constexpr Color32(std::uint8_t r, std::uint8_t g, std::uint8_t b, std::uint8_t a)
        : r(r), g(g), b(b), a(a) {}
    constexpr bool operator==(const Color32&) const = default;
};

// A colour with float channels, 0 to 1 (not clamped; the renderer clamps when it draws).
struct Color {
    float r = 1.f;
    float g = 1.f;
    float b = 1.f;
    float a = 1.f;

    constexpr Color() = default;
    constexpr Color(float r, float g, float b, float a = 1.f) : r(r), g(g), b(b), a(a) {}
    // Each byte divided by 255.
    constexpr Color(Color32 c) : r(c.r / 255.f), g(c.g / 255.f), b(c.b / 255.f), a(c.a / 255.f) {}

    // Rounded to the nearest byte, clamped to 0..255.
    Color32 toColor32() const {
        const auto byte = [](float v) {
            return static_cast<std::uint8_t>(std::clamp(v, 0.f, 1.f) * 255.f + 0.5f);
        };
        return {byte(r), byte(g), byte(b), byte(a)};
    }
    glm::vec4 vec4() const { return {r, g, b, a}; }
    Color withAlpha(float alpha) const { return {r, g, b, alpha}; }

    static Color lerp(Color x, Color y, float t) {
        return {x.r + (y.r - x.r) * t, x.g + (y.g - x.g) * t, x.b + (y.b - x.b) * t, x.a + (y.a - x.a) * t};
    }
    Color operator*(Color o) const { return {r * o.r, g * o.g, b * o.b, a * o.a}; }
    constexpr bool operator==(const Color&) const = default;

    static constexpr Color white() { return {1.f, 1.f, 1.f, 1.f}; }
    static constexpr Color black() { return {0.f, 0.f, 0.f, 1.f}; }
    static constexpr Color clear() { return {0.f, 0.f, 0.f, 0.f}; }
};

} // namespace engine

/*
 * Draws the game's icons from formulas: each icon is a function from a point to a signed distance
 * and a shade factor. The helpers measure basic shapes, and registerIcons() combines them under
 * names. Two rules run through it: the smaller of two distances joins shapes, and subtracting a
 * constant widens a shape by that much, which also turns a thin line into a stroke. Positive y
 * points up.
 */
#include "content/kit/Icons.h"

#include <algorithm>
#include <cmath>

#include <glm/common.hpp>
#include <glm/geometric.hpp>

#include "engine/ui/Icons.h"

namespace content::kit {
namespace {

using engine::IconSample;
using glm::vec2;

// Signed distances, negative inside, in units of half the icon's size.

float sdBox(vec2 p, vec2 b) {
    // Outside, the first term measures to the nearest side or corner and the second is 0; inside,
    // the first is 0 and the second gives the depth.
    const vec2 d = glm::abs(p) - b;
    return glm::length(glm::max(d, vec2(0.f))) + std::min(std::max(d.x, d.y), 0.f);
}

// The box is shrunk by r before it is grown back, so b stays the outer half size: a pause bar of
// 0.18 by 0.75 with r 0.06 starts from 0.12 by 0.69.
float sdRoundBox(vec2 p, vec2 b, float r) {
    return sdBox(p, b - vec2(r)) - r;
}

float sdCircle(vec2 p, float r) {
    return glm::length(p) - r;
}

// Never negative: it is 0 on the line, and callers subtract half the stroke's width. The ends must
// differ, or the division is 0 by 0.
float sdSegment(vec2 p, vec2 a, vec2 b) {
    const vec2 pa = p - a, ba = b - a;
    const float h = std::clamp(glm::dot(pa, ba) / glm::dot(ba, ba), 0.f, 1.f);
    return glm::length(pa - ba * h);
}

float sign(float v) {
    return v > 0.f ? 1.f : (v < 0.f ? -1.f : 0.f);
}

// A five-pointed star of outer radius r; rf sets how deep the points are cut.
float sdStar5(vec2 p, float r, float rf) {
    const vec2 k1(0.809016994375f, -0.587785252292f);
    const vec2 k2(-k1.x, k1.y);
    p.x = std::abs(p.x);
    // Together with the mirroring in x, these two reflections fold all five points onto one, so a
    // single edge is left to measure.
    p -= 2.f * std::max(glm::dot(k1, p), 0.f) * k1;
    p -= 2.f * std::max(glm::dot(k2, p), 0.f) * k2;
    p.x = std::abs(p.x);
    p.y -= r;
    const vec2 ba = rf * vec2(-k1.y, k1.x) - vec2(0.f, 1.f);
    // The edge runs from the tip, now at the origin, to the inner corner at h = r, which lies rf *
    // r from the centre: 0.45 * 0.95 = 0.43 for the star icon.
    const float h = std::clamp(glm::dot(p, ba) / glm::dot(ba, ba), 0.f, r);
    return glm::length(p - ba * h) * sign(p.y * ba.x - p.x * ba.y);
}

float sdTriangle(vec2 p, vec2 p0, vec2 p1, vec2 p2) {
    const vec2 e0 = p1 - p0, e1 = p2 - p1, e2 = p0 - p2;
    const vec2 v0 = p - p0, v1 = p - p1, v2 = p - p2;
    const vec2 pq0 = v0 - e0 * std::clamp(glm::dot(v0, e0) / glm::dot(e0, e0), 0.f, 1.f);
    const vec2 pq1 = v1 - e1 * std::clamp(glm::dot(v1, e1) / glm::dot(e1, e1), 0.f, 1.f);
    const vec2 pq2 = v2 - e2 * std::clamp(glm::dot(v2, e2) / glm::dot(e2, e2), 0.f, 1.f);
    // Taking the sign of the winding lets the corners come in either order; pinch() relies on it,
    // as its tip changes sides of the base.
    const float s = sign(e0.x * e2.y - e0.y * e2.x);
    const vec2 d = glm::min(glm::min(vec2(glm::dot(pq0, pq0), s * (v0.x * e0.y - v0.y * e0.x)),
                                     vec2(glm::dot(pq1, pq1), s * (v1.x * e1.y - v1.y * e1.x))),
                            vec2(glm::dot(pq2, pq2), s * (v2.x * e2.y - v2.y * e2.x)));
    return -std::sqrt(d.x) * sign(d.y);
}

float sdHeart(vec2 p) {
    p.y += 0.55f;
    p *= 1.1f;
    p.x = std::abs(p.x);
    // Above this diagonal the round lobe is nearest; below it, the notch at (0, 1) or the straight
    // side x = y. Dividing by 1.1 undoes the scaling of p.
    if (p.y + p.x > 1.f) {
        return (glm::length(p - vec2(0.25f, 0.75f)) - std::sqrt(2.f) / 4.f) / 1.1f;
    }
    const vec2 a = p - vec2(0.f, 1.f);
    const vec2 b = p - 0.5f * std::max(p.x + p.y, 0.f);
    return std::sqrt(std::min(glm::dot(a, a), glm::dot(b, b))) * sign(p.x - p.y) / 1.1f;
}

// An ellipse that narrows towards the top.
float sdEgg(vec2 p) {
    const float k = p.y > 0.f ? 0.62f : 0.72f;
    // An estimate away from the outline: at (0, 1) it gives (1.11 - 1) * 0.62 = 0.07, while the
    // tip is 0.1 away.
    return (glm::length(vec2(p.x / k, p.y / 0.9f)) - 1.f) * std::min(k, 0.9f);
}

float speaker(vec2 p) {
    const float body = sdBox(p - vec2(-0.55f, 0.f), vec2(0.18f, 0.22f));
    const float cone = sdTriangle(p, vec2(-0.5f, 0.f), vec2(0.05f, 0.55f), vec2(0.05f, -0.55f));
    return std::min(body, cone);
}

IconSample plain(float d) {
    return {d, 1.f};
}

float arrow(vec2 q) {
    return std::min(sdBox(q - vec2(-0.2f, 0.f), vec2(0.5f, 0.14f)),
                    sdTriangle(q, vec2(0.2f, 0.55f), vec2(0.2f, -0.55f), vec2(0.85f, 0.f)));
}

float pinch(vec2 p, bool out) {
    const float dots = std::min(sdCircle(p - vec2(-0.2f, 0.f), 0.2f), sdCircle(p - vec2(0.2f, 0.f), 0.2f));
    const float bx = out ? 0.55f : 0.95f;
    const float tx = out ? 0.95f : 0.55f;
    const float arrows =
        sdTriangle(vec2(std::abs(p.x), p.y), vec2(bx, 0.32f), vec2(bx, -0.32f), vec2(tx, 0.f));
    return std::min(dots, arrows);
}

} // namespace

void registerIcons() {
    using engine::icons::define;
    define("star", [](vec2 p) {
        // Lowered by 0.08 and widened by 0.04, which rounds the tips: the top one ends at 0.95 +
        // 0.04 - 0.08 = 0.91.
        return IconSample{sdStar5(vec2(p.x, p.y + 0.08f), 0.95f, 0.45f) - 0.04f, 1.f + 0.15f * p.y};
    });
    define("egg", [](vec2 p) { return IconSample{sdEgg(p), 1.f + 0.18f * (p.y - p.x) * 0.5f}; });
    define("coin", [](vec2 p) {
        // The ring changes only the shade: between radius 0.61 and 0.75 the disc darkens to 0.78.
        const float ring = std::abs(glm::length(p) - 0.68f) - 0.07f;
        return IconSample{sdCircle(p, 0.92f), ring < 0.f ? 0.78f : 1.f + 0.12f * p.y};
    });
    define("heart", [](vec2 p) { return plain(sdHeart(p * 1.05f)); });
    define("sound_on", [](vec2 p) {
        const float r = glm::length(p - vec2(0.05f, 0.f));
        const float a = std::abs(std::atan2(p.y, p.x - 0.05f));
        const float arcs = std::min(std::abs(r - 0.45f), std::abs(r - 0.75f)) - 0.07f;
        // The arcs count only within 0.85 radians of straight right; elsewhere the 1 lies outside
        // any shape and adds nothing to the drawing.
        return plain(std::min(speaker(p), a < 0.85f ? arcs : 1.f));
    });
    define("sound_off", [](vec2 p) {
        const float cross = std::min(sdSegment(p, vec2(0.3f, -0.35f), vec2(0.9f, 0.35f)),
                                     sdSegment(p, vec2(0.3f, 0.35f), vec2(0.9f, -0.35f))) -
                            0.08f;
        return plain(std::min(speaker(p), cross));
    });
    define("play", [](vec2 p) {
        return plain(sdTriangle(p, vec2(-0.55f, -0.8f), vec2(-0.55f, 0.8f), vec2(0.85f, 0.f)) - 0.06f);
    });
    define("pause", [](vec2 p) {
        return plain(std::min(sdRoundBox(p - vec2(-0.35f, 0.f), vec2(0.18f, 0.75f), 0.06f),
                              sdRoundBox(p - vec2(0.35f, 0.f), vec2(0.18f, 0.75f), 0.06f)));
    });
    define("close", [](vec2 p) {
        return plain(std::min(sdSegment(p, vec2(-0.65f, -0.65f), vec2(0.65f, 0.65f)),
                              sdSegment(p, vec2(-0.65f, 0.65f), vec2(0.65f, -0.65f))) -
                     0.14f);
    });
    define("plus", [](vec2 p) {
        return plain(std::min(sdBox(p, vec2(0.75f, 0.14f)), sdBox(p, vec2(0.14f, 0.75f))));
    });
    define("check", [](vec2 p) {
        return plain(std::min(sdSegment(p, vec2(-0.7f, 0.f), vec2(-0.2f, -0.55f)),
                              sdSegment(p, vec2(-0.2f, -0.55f), vec2(0.75f, 0.6f))) -
                     0.13f);
    });
    define("clock", [](vec2 p) {
        const float ring = std::abs(glm::length(p) - 0.78f) - 0.1f;
        const float hands =
            std::min(sdSegment(p, vec2(0.f), vec2(0.f, 0.55f)), sdSegment(p, vec2(0.f), vec2(0.4f, 0.f))) -
            0.08f;
        return plain(std::min(ring, hands));
    });
    define("arrow_left", [](vec2 p) { return plain(arrow(vec2(-p.x, p.y))); });
    define("arrow_right", [](vec2 p) { return plain(arrow(p)); });
    // A round tip with a ring, for touches and the tutorial.
    define("finger", [](vec2 p) {
        return plain(std::min(sdCircle(p, 0.45f), std::abs(glm::length(p) - 0.78f) - 0.07f));
    });
    define("two_fingers", [](vec2 p) {
        return plain(std::min(sdCircle(p - vec2(-0.42f, 0.f), 0.36f), sdCircle(p - vec2(0.42f, 0.f), 0.36f)));
    });
    define("pinch_out", [](vec2 p) { return plain(pinch(p, true)); });
    define("pinch_in", [](vec2 p) { return plain(pinch(p, false)); });
    define("lock", [](vec2 p) {
        // The abs() turns the second box's outline into a band for the shackle; its lower edge at
        // y = -0.05 is hidden by the body, which reaches up to 0.2.
        return plain(std::min(sdRoundBox(p - vec2(0.f, -0.25f), vec2(0.6f, 0.45f), 0.1f),
                              std::abs(sdBox(p - vec2(0.f, 0.3f), vec2(0.32f, 0.35f))) - 0.1f));
    });
}

} // namespace content::kit

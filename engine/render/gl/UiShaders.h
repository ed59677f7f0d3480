#pragma once

// The UI's one shader: a rectangle in screen pixels filled with a plain colour, a rounded
// rectangle, an ellipse, a texture (sprites and text) or a drawn icon, all anti-aliased by
// distance fields. GLSL ES 3.00 compatible like the scene's shaders.
namespace engine::gl::shaders {

inline constexpr const char* UI_VS = R"(#version 330 core
uniform vec4 uRect;   // x, y, width, height in pixels from the bottom left
uniform vec2 uScreen; // viewport size in pixels
uniform vec4 uUvRect; // u0, v0, u1, v1
out vec2 vLocal;      // pixels from the rectangle's lower-left corner
out vec2 vUv;
const vec2 CORNERS[6] = vec2[6](vec2(0.0, 0.0), vec2(1.0, 0.0), vec2(1.0, 1.0),
                               vec2(0.0, 0.0), vec2(1.0, 1.0), vec2(0.0, 1.0));
void main() {
    vec2 c = CORNERS[gl_VertexID];
    vLocal = c * uRect.zw;
    vUv = mix(uUvRect.xy, uUvRect.zw, c);
    vec2 p = uRect.xy + vLocal;
    gl_Position = vec4(p / uScreen * 2.0 - 1.0, 0.0, 1.0);
}
)";

inline constexpr const char* UI_FS = R"(#version 330 core
precision highp float;
in vec2 vLocal;
in vec2 vUv;
uniform vec4 uRect;
uniform int uKind;     // 0 rect, 1 rounded rect, 2 ellipse, 3 texture, 4 icon, 5 soft dot
uniform int uIcon;
uniform vec4 uColor;
uniform float uRadius; // corner radius in pixels
uniform sampler2D uTexture;
out vec4 fragColor;

const float PI = 3.14159265;

float sdBox(vec2 p, vec2 b) {
    vec2 d = abs(p) - b;
    return length(max(d, 0.0)) + min(max(d.x, d.y), 0.0);
}
float sdRoundBox(vec2 p, vec2 b, float r) {
    return sdBox(p, b - vec2(r)) - r;
}
float sdCircle(vec2 p, float r) {
    return length(p) - r;
}
float sdSegment(vec2 p, vec2 a, vec2 b) {
    vec2 pa = p - a, ba = b - a;
    float h = clamp(dot(pa, ba) / dot(ba, ba), 0.0, 1.0);
    return length(pa - ba * h);
}
float sdStar5(vec2 p, float r, float rf) {
    const vec2 k1 = vec2(0.809016994375, -0.587785252292);
    const vec2 k2 = vec2(-k1.x, k1.y);
    p.x = abs(p.x);
    p -= 2.0 * max(dot(k1, p), 0.0) * k1;
    p -= 2.0 * max(dot(k2, p), 0.0) * k2;
    p.x = abs(p.x);
    p.y -= r;
    vec2 ba = rf * vec2(-k1.y, k1.x) - vec2(0.0, 1.0);
    float h = clamp(dot(p, ba) / dot(ba, ba), 0.0, r);
    return length(p - ba * h) * sign(p.y * ba.x - p.x * ba.y);
}
float sdTriangle(vec2 p, vec2 p0, vec2 p1, vec2 p2) {
    vec2 e0 = p1 - p0, e1 = p2 - p1, e2 = p0 - p2;
    vec2 v0 = p - p0, v1 = p - p1, v2 = p - p2;
    vec2 pq0 = v0 - e0 * clamp(dot(v0, e0) / dot(e0, e0), 0.0, 1.0);
    vec2 pq1 = v1 - e1 * clamp(dot(v1, e1) / dot(e1, e1), 0.0, 1.0);
    vec2 pq2 = v2 - e2 * clamp(dot(v2, e2) / dot(e2, e2), 0.0, 1.0);
    float s = sign(e0.x * e2.y - e0.y * e2.x);
    vec2 d = min(min(vec2(dot(pq0, pq0), s * (v0.x * e0.y - v0.y * e0.x)),
                     vec2(dot(pq1, pq1), s * (v1.x * e1.y - v1.y * e1.x))),
                 vec2(dot(pq2, pq2), s * (v2.x * e2.y - v2.y * e2.x)));
    return -sqrt(d.x) * sign(d.y);
}
float sdHeart(vec2 p) {
    p.y += 0.55;
    p *= 1.1;
    p.x = abs(p.x);
    if (p.y + p.x > 1.0) {
        return (sqrt(dot(p - vec2(0.25, 0.75), p - vec2(0.25, 0.75))) - sqrt(2.0) / 4.0) / 1.1;
    }
    vec2 a = p - vec2(0.0, 1.0);
    vec2 b = p - 0.5 * max(p.x + p.y, 0.0);
    return sqrt(min(dot(a, a), dot(b, b))) * sign(p.x - p.y) / 1.1;
}
float sdEgg(vec2 p) {
    // An ellipse that narrows towards the top.
    float k = p.y > 0.0 ? 0.62 : 0.72;
    return (length(vec2(p.x / k, p.y / 0.9)) - 1.0) * min(k, 0.9);
}
float speaker(vec2 p) {
    float body = sdBox(p - vec2(-0.55, 0.0), vec2(0.18, 0.22));
    float cone = sdTriangle(p, vec2(-0.5, 0.0), vec2(0.05, 0.55), vec2(0.05, -0.55));
    return min(body, cone);
}

// Distance to the icon's outline in units of half the icon's size (negative inside) and a
// brightness for a little shading.
vec2 icon(int id, vec2 p) {
    float d = 1.0;
    float shade = 1.0;
    if (id == 1) { // star
        d = sdStar5(vec2(p.x, p.y + 0.08), 0.95, 0.45) - 0.04;
        shade = 1.0 + 0.15 * p.y;
    } else if (id == 2) { // egg
        d = sdEgg(p);
        shade = 1.0 + 0.18 * (p.y - p.x) * 0.5;
    } else if (id == 3) { // coin
        d = sdCircle(p, 0.92);
        float ring = abs(length(p) - 0.68) - 0.07;
        shade = ring < 0.0 ? 0.78 : 1.0 + 0.12 * p.y;
    } else if (id == 4) { // heart
        d = sdHeart(p * 1.05);
    } else if (id == 5 || id == 6) { // sound on / off
        d = speaker(p);
        if (id == 5) {
            float r = length(p - vec2(0.05, 0.0));
            float a = abs(atan(p.y, p.x - 0.05));
            float arcs = min(abs(r - 0.45), abs(r - 0.75)) - 0.07;
            d = min(d, a < 0.85 ? arcs : 1.0);
        } else {
            d = min(d, min(sdSegment(p, vec2(0.3, -0.35), vec2(0.9, 0.35)),
                           sdSegment(p, vec2(0.3, 0.35), vec2(0.9, -0.35))) - 0.08);
        }
    } else if (id == 7) { // play
        d = sdTriangle(p, vec2(-0.55, -0.8), vec2(-0.55, 0.8), vec2(0.85, 0.0)) - 0.06;
    } else if (id == 8) { // pause
        d = min(sdRoundBox(p - vec2(-0.35, 0.0), vec2(0.18, 0.75), 0.06),
                sdRoundBox(p - vec2(0.35, 0.0), vec2(0.18, 0.75), 0.06));
    } else if (id == 9) { // close
        d = min(sdSegment(p, vec2(-0.65, -0.65), vec2(0.65, 0.65)),
                sdSegment(p, vec2(-0.65, 0.65), vec2(0.65, -0.65))) - 0.14;
    } else if (id == 10) { // plus
        d = min(sdBox(p, vec2(0.75, 0.14)), sdBox(p, vec2(0.14, 0.75)));
    } else if (id == 11) { // check
        d = min(sdSegment(p, vec2(-0.7, 0.0), vec2(-0.2, -0.55)),
                sdSegment(p, vec2(-0.2, -0.55), vec2(0.75, 0.6))) - 0.13;
    } else if (id == 12) { // clock
        float ring = abs(length(p) - 0.78) - 0.1;
        float hands = min(sdSegment(p, vec2(0.0), vec2(0.0, 0.55)), sdSegment(p, vec2(0.0), vec2(0.4, 0.0))) - 0.08;
        d = min(ring, hands);
    } else if (id == 13 || id == 14) { // arrow left / right
        vec2 q = id == 13 ? vec2(-p.x, p.y) : p;
        d = min(sdBox(q - vec2(-0.2, 0.0), vec2(0.5, 0.14)),
                sdTriangle(q, vec2(0.2, 0.55), vec2(0.2, -0.55), vec2(0.85, 0.0)));
    } else if (id == 15) { // finger: a round tip with a ring, for touches and the tutorial
        d = min(sdCircle(p, 0.45), abs(length(p) - 0.78) - 0.07);
    } else if (id == 16) { // two fingers
        d = min(sdCircle(p - vec2(-0.42, 0.0), 0.36), sdCircle(p - vec2(0.42, 0.0), 0.36));
    } else if (id == 17 || id == 18) { // pinch out / in: two dots with arrows
        float dots = min(sdCircle(p - vec2(-0.2, 0.0), 0.2), sdCircle(p - vec2(0.2, 0.0), 0.2));
        float bx = id == 17 ? 0.55 : 0.95;
        float tx = id == 17 ? 0.95 : 0.55;
        float arrows = sdTriangle(vec2(abs(p.x), p.y), vec2(bx, 0.32), vec2(bx, -0.32), vec2(tx, 0.0));
        d = min(dots, arrows);
    } else if (id == 19) { // lock
        d = min(sdRoundBox(p - vec2(0.0, -0.25), vec2(0.6, 0.45), 0.1),
                abs(sdBox(p - vec2(0.0, 0.3), vec2(0.32, 0.35))) - 0.1);
    } else { // anything else: a disc
        d = sdCircle(p, 0.9);
    }
    return vec2(d, shade);
}

void main() {
    vec2 size = uRect.zw;
    vec2 centred = vLocal - size * 0.5;
    vec4 c = uColor;
    float cover = 1.0;
    if (uKind == 1) {
        float r = min(uRadius, min(size.x, size.y) * 0.5);
        float d = sdRoundBox(centred, size * 0.5, r);
        cover = clamp(0.5 - d, 0.0, 1.0);
    } else if (uKind == 2) {
        vec2 q = centred / (size * 0.5);
        float d = (length(q) - 1.0) * min(size.x, size.y) * 0.5;
        cover = clamp(0.5 - d, 0.0, 1.0);
    } else if (uKind == 3) {
        c *= texture(uTexture, vUv);
    } else if (uKind == 4) {
        float halfSize = min(size.x, size.y) * 0.5;
        vec2 r = icon(uIcon, centred / halfSize);
        cover = clamp(0.5 - r.x * halfSize, 0.0, 1.0);
        c.rgb *= r.y;
    } else if (uKind == 5) {
        float r = length(centred / (size * 0.5));
        float a = max(1.0 - r, 0.0);
        cover = min(a * 2.0, 1.0);
    }
    c.a *= cover;
    if (c.a <= 0.002) {
        discard;
    }
    fragColor = c;
}
)";

} // namespace engine::gl::shaders

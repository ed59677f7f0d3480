/*
 * Holds the sources of a vertex and a fragment stage that are meant to be linked into one program.
 * The vertex stage spans the rectangle with two triangles and hands on pixel and texture
 * positions; the fragment stage chooses by uKind how to fill them. Shape coverage goes into alpha
 * alone, so the output colour is not premultiplied.
 */
#pragma once

// The UI's one shader: a rectangle in screen pixels filled with a plain colour, a rounded
// rectangle, an ellipse, a texture (sprites and text), an outlined text or an icon from its
// distance-field texture, all anti-aliased by distance fields. GLSL ES 3.00 compatible like the
// scene's shaders.
namespace engine::gl::shaders {

// The corners come from gl_VertexID, so a draw needs six vertices starting at 0 and no vertex
// attributes. For example, the rectangle (200, 150, 400, 300) on an 800 by 600 screen has its
// upper-right corner at (600, 450), which maps to (0.5, 0.5) in clip space.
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

// Distances are in pixels and negative inside, so 0.5 - d gives half coverage on the edge and none
// half a pixel outside. The radius is capped at half the shorter side: 30 on a 100 by 40 box
// becomes 20. Kind 6 adds its two colours weighted by alpha, then divides by the total to get
// straight alpha back; the 1e-5 keeps empty texels from dividing by zero.
inline constexpr const char* UI_FS = R"(#version 330 core
precision highp float;
in vec2 vLocal;
in vec2 vUv;
uniform vec4 uRect;
uniform int uKind;     // 0 rect, 1 rounded rect, 2 ellipse, 3 texture, 4 icon, 5 soft dot,
                       // 6 outlined text
uniform vec4 uColor;
uniform vec4 uOutlineColor; // kind 6: the outline's colour under the fill (uColor)
uniform float uRadius; // corner radius in pixels
uniform sampler2D uTexture;
out vec4 fragColor;

float sdBox(vec2 p, vec2 b) {
    vec2 d = abs(p) - b;
    return length(max(d, 0.0)) + min(max(d.x, d.y), 0.0);
}
float sdRoundBox(vec2 p, vec2 b, float r) {
    return sdBox(p, b - vec2(r)) - r;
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
        // The icon's distance field: distance in units of half the icon (r), shade (g).
        float halfSize = min(size.x, size.y) * 0.5;
        vec2 r = texture(uTexture, centred / halfSize * 0.5 + 0.5).rg;
        cover = clamp(0.5 - r.x * halfSize, 0.0, 1.0);
        c.rgb *= r.y;
    } else if (uKind == 5) {
        float r = length(centred / (size * 0.5));
        float a = max(1.0 - r, 0.0);
        cover = min(a * 2.0, 1.0);
    } else if (uKind == 6) {
        // The glyphs' coverage (r) and their outline's (g), both tinted here: the outline under
        // the fill, as one colour for the usual blend.
        vec2 t = texture(uTexture, vUv).rg;
        float fill = uColor.a * t.r;
        float under = uOutlineColor.a * t.g * (1.0 - fill);
        float a = fill + under;
        c = vec4((uColor.rgb * fill + uOutlineColor.rgb * under) / max(a, 1e-5), a);
    }
    c.a *= cover;
    if (c.a <= 0.002) {
        discard;
    }
    fragColor = c;
}
)";

} // namespace engine::gl::shaders

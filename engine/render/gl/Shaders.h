/*
 * Holds the GLSL for three kinds of drawing: lit meshes, the depth pass seen from the light, and
 * lines or particles. The depth pass fills the map that MESH_FS samples as uShadowMap, so both
 * must use the same uLightViewProj. Attribute locations are fixed in the sources and have to match
 * the vertex setup. Each string starts with its version line right after the opening parenthesis,
 * because compile() in Program.cpp looks for it at the first character.
 */
#pragma once

// GLSL sources of the renderer. Written as "#version 330 core" but only with what GLSL ES 3.00
// also offers (precision statements, no uniform layout locations, texture(), fwidth()).
namespace engine::gl::shaders {

// Meshes are drawn instanced: every instance brings its model matrix, colour and shininess.
inline constexpr const char* MESH_VS = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec4 aModel0;
layout(location = 3) in vec4 aModel1;
layout(location = 4) in vec4 aModel2;
layout(location = 5) in vec4 aModel3;
layout(location = 6) in vec4 aColor;
layout(location = 7) in float aShininess;
layout(location = 8) in vec3 aNormal0;
layout(location = 9) in vec3 aNormal1;
layout(location = 10) in vec3 aNormal2;
uniform mat4 uViewProj;
uniform mat4 uLightViewProj;
out vec3 vNormal;
out vec3 vWorld;
out vec4 vLight;
flat out vec4 vColor;
flat out float vShininess;
void main() {
    mat4 model = mat4(aModel0, aModel1, aModel2, aModel3);
    vec4 world = model * vec4(aPosition, 1.0);
    vWorld = world.xyz;
    vNormal = mat3(aNormal0, aNormal1, aNormal2) * aNormal;
    vColor = aColor;
    vShininess = aShininess;
    // A small push along the normal keeps lit faces from shadowing themselves.
    vLight = uLightViewProj * vec4(world.xyz + normalize(vNormal) * 0.03, 1.0);
    gl_Position = uViewProj * world;
}
)";

// Lights one fragment with a directional sun, ambient, highlight and rim. uLightDir points the way
// the light travels and must be unit length, since it is negated but not normalised. Points
// outside the shadow map count as lit, and the 0.0008 bias keeps surfaces from shadowing
// themselves. Shadow removes sunlight in full proportion but ambient by a quarter of it: with
// uShadowStrength 0.6 and sun 0, shade is 0.4, so diffuse is scaled by 0.4 and ambient by 0.75 +
// 0.1 = 0.85. Zero shininess gives no highlight. Back faces flip the normal, so both sides are
// lit.
inline constexpr const char* MESH_FS = R"(#version 330 core
precision highp float;
precision highp sampler2DShadow;
in vec3 vNormal;
in vec3 vWorld;
in vec4 vLight;
flat in vec4 vColor;
flat in float vShininess;
uniform vec3 uLightDir;
uniform vec3 uLightColor;
uniform vec3 uAmbient;
uniform vec3 uEye;
uniform vec3 uViewForward;
uniform int uOrtho;
uniform float uShadowStrength;
uniform int uShadows;
uniform sampler2DShadow uShadowMap;
out vec4 fragColor;

float sunVisibility() {
    vec3 p = vLight.xyz / vLight.w * 0.5 + 0.5;
    if (p.x <= 0.0 || p.x >= 1.0 || p.y <= 0.0 || p.y >= 1.0 || p.z >= 1.0) {
        return 1.0;
    }
    // Four bilinear comparisons half a texel apart: a 3x3-texel window with a flat top. One
    // fixed set of lookups, no branch: a software rasteriser runs both sides of a branch for
    // every block of pixels that straddles it, so a wider filter for shadow edges cost more
    // than it saved.
    vec2 o = 0.5 / vec2(textureSize(uShadowMap, 0));
    float ref = p.z - 0.0008;
    return 0.25 * (texture(uShadowMap, vec3(p.xy + vec2(-o.x, -o.y), ref)) +
                   texture(uShadowMap, vec3(p.xy + vec2(o.x, -o.y), ref)) +
                   texture(uShadowMap, vec3(p.xy + vec2(-o.x, o.y), ref)) +
                   texture(uShadowMap, vec3(p.xy + vec2(o.x, o.y), ref)));
}

void main() {
    vec3 n = normalize(vNormal);
    if (!gl_FrontFacing) {
        n = -n;
    }
    vec3 l = -uLightDir;
    vec3 v = uOrtho == 1 ? -uViewForward : normalize(uEye - vWorld);
    float diffuse = max(dot(n, l), 0.0);
    float sun = uShadows == 1 ? sunVisibility() : 1.0;
    float shade = 1.0 - uShadowStrength * (1.0 - sun);
    // Sky light from above, a little bounce from below.
    vec3 ambient = uAmbient * (0.8 + 0.3 * n.y);
    vec3 base = vColor.rgb;
    vec3 colour = base * (ambient * (0.75 + 0.25 * shade) + uLightColor * diffuse * 0.72 * shade);
    vec3 h = normalize(l + v);
    float specular = pow(max(dot(n, h), 0.0), mix(8.0, 64.0, vShininess)) * vShininess * 0.6 * shade;
    // pow() of a negative number is undefined: n.v can round to just above 1.
    float rim = pow(1.0 - clamp(dot(n, v), 0.0, 1.0), 3.0) * 0.18;
    colour += uLightColor * specular + base * rim;
    fragColor = vec4(colour, vColor.a);
}
)";

// Reads the same locations as MESH_VS for position and model matrix, so one vertex and instance
// layout can serve both passes; normals, colour and shininess are left out. The transform has to
// stay equal to the one in MESH_VS, apart from the small push along the normal there, or shadows
// would drift from their casters.
inline constexpr const char* DEPTH_VS = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 2) in vec4 aModel0;
layout(location = 3) in vec4 aModel1;
layout(location = 4) in vec4 aModel2;
layout(location = 5) in vec4 aModel3;
uniform mat4 uLightViewProj;
void main() {
    gl_Position = uLightViewProj * (mat4(aModel0, aModel1, aModel2, aModel3) * vec4(aPosition, 1.0));
}
)";

// The shadow map needs only the depth that rasterisation writes, so the colour is a constant. The
// precision line is required, as ES fragment shaders have no default for floats.
inline constexpr const char* DEPTH_FS = R"(#version 330 core
precision mediump float;
out vec4 fragColor;
void main() {
    fragColor = vec4(1.0);
}
)";

// Lines and particles: pre-expanded vertices with a procedural pattern.
inline constexpr const char* FX_VS = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform mat4 uViewProj;
out vec2 vUv;
out vec4 vColor;
void main() {
    vUv = aUv;
    vColor = aColor;
    gl_Position = uViewProj * vec4(aPosition, 1.0);
}
)";

// uPattern selects the mask: below 10 the line patterns, from 10 the particle ones. Line kinds are
// 1 dashes, 2 chevrons, 3 dots, anything else a solid soft-edged line. For a chevron on the centre
// line, across is 0 and u from 0.35 to 0.75 is filled; at across 0.8 the shift is 0.36, so the
// fill ends near 0.39 and the centre leads. Particle 12 has five arms because abs(cos(2.5 *
// angle)) repeats every 72 degrees. The floor on w keeps the smoothstep edges apart where the
// derivative is zero. Nearly invisible fragments are discarded, so they write no depth either.
inline constexpr const char* FX_FS = R"(#version 330 core
precision highp float;
in vec2 vUv;
in vec4 vColor;
uniform int uPattern;
uniform vec4 uTint;
out vec4 fragColor;

float band(float x, float lo, float hi) {
    float w = max(fwidth(x), 1e-4);
    return smoothstep(lo - w, lo + w, x) * (1.0 - smoothstep(hi - w, hi + w, x));
}

float linePattern(int kind, vec2 uv) {
    float u = fract(uv.x);
    float across = abs(fract(uv.y) - 0.5) * 2.0; // 0 on the centre line, 1 at the edges
    float edge = 1.0 - smoothstep(0.8, 1.0, across);
    if (kind == 1) {
        return band(u, 0.0, 0.5) * edge;
    }
    if (kind == 2) {
        // A chevron per repeat, its tip ahead along the line.
        float c = u + 0.45 * across;
        return band(c, 0.35, 0.75) * (1.0 - smoothstep(0.85, 1.0, across));
    }
    if (kind == 3) {
        vec2 d = vec2(u - 0.5, (fract(uv.y) - 0.5));
        float r = length(d) * 2.0;
        float w = max(fwidth(r), 1e-3);
        return 1.0 - smoothstep(0.7 - w, 0.7 + w, r);
    }
    return edge;
}

float particlePattern(int kind, vec2 uv) {
    vec2 p = uv * 2.0 - 1.0;
    float r = length(p);
    if (kind == 10) {
        float a = max(1.0 - r, 0.0);
        return a * a;
    }
    if (kind == 11) {
        return 1.0 - smoothstep(0.85, 1.0, r);
    }
    if (kind == 12) {
        float angle = atan(p.y, p.x);
        float arms = pow(abs(cos(angle * 2.5)), 4.0);
        float outline = 0.38 + 0.6 * arms;
        float star = 1.0 - smoothstep(outline - 0.08, outline, r);
        float glow = max(1.0 - r, 0.0);
        return max(star, glow * glow * 0.6);
    }
    if (kind == 13) {
        float cross1 = exp(-abs(p.x) * 10.0) * (1.0 - abs(p.y));
        float cross2 = exp(-abs(p.y) * 10.0) * (1.0 - abs(p.x));
        float core = max(1.0 - r * 2.0, 0.0);
        return clamp(max(max(cross1, cross2), core), 0.0, 1.0);
    }
    if (kind == 14) {
        return (1.0 - smoothstep(0.85, 1.0, abs(p.x))) * (1.0 - smoothstep(0.85, 1.0, abs(p.y)));
    }
    return 1.0;
}

void main() {
    float a = uPattern >= 10 ? particlePattern(uPattern, vUv) : linePattern(uPattern, vUv);
    vec4 c = vColor * uTint;
    if (a * c.a <= 0.002) {
        discard;
    }
    fragColor = vec4(c.rgb, c.a * a);
}
)";

} // namespace engine::gl::shaders

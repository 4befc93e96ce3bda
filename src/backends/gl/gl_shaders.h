// SPDX-License-Identifier: MIT
// The renderer's shaders, written once for GLSL 3.30 core and GLSL ES 3.00: GlProgram puts the
// #version line in front. Lighting is worked out per vertex: the meshes are flat-shaded (each
// triangle has its own vertices), so per-fragment lighting would give the same facets for more work
// on a software rasteriser.
#pragma once

namespace vorla::shaders {

// The sky's colour at a height of the screen (0 bottom, 1 top): a gradient over the lower half and its
// top colour above, which the frame's clear paints for next to nothing. Fog fades towards it, half way
// to the scene's fog colour, so far objects melt into the sky behind them. Both are worked out per
// vertex: a software rasteriser pays for every instruction of a fragment shader on every pixel.
#define VORLA_GLSL_SKY                                                                                \
    "uniform vec3 uSkyTop;\n"                                                                         \
    "uniform vec3 uSkyBottom;\n"                                                                      \
    "uniform vec3 uFogColor;\n"                                                                       \
    "const float kSkyGradientTop = 0.5;\n"                                                            \
    "vec3 SkyAt(float y) { return mix(uSkyBottom, uSkyTop, smoothstep(0.0, kSkyGradientTop, y)); }\n" \
    "vec3 FogTarget(vec4 clip) {\n"                                                                   \
    "    float y = clamp(clip.y / max(clip.w, 1e-4) * 0.5 + 0.5, 0.0, 1.0);\n"                        \
    "    return mix(uFogColor, SkyAt(y), 0.5);\n"                                                     \
    "}\n"

// Instanced lit meshes. Per instance: the world matrix, the colour, the colour at the bottom of a
// height fade (alpha 1 when the fade is on) and x = metallic, y = fade start height, z = fade end.
inline constexpr const char* kLitVertex = VORLA_GLSL_SKY R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec4 aModel0;
layout(location = 3) in vec4 aModel1;
layout(location = 4) in vec4 aModel2;
layout(location = 5) in vec4 aModel3;
layout(location = 6) in vec4 aColor;
layout(location = 7) in vec4 aBottom;
layout(location = 8) in vec4 aParams;
uniform mat4 uViewProj;
uniform mat4 uShadowMatrix;
uniform vec3 uEye;
uniform vec3 uLightDir[2];
uniform vec3 uLightColor[2];
uniform vec3 uAmbient;
uniform vec2 uFog;
// The pixel's colour is vShade + vSunShare * (how sunlit it is): everything else, fog included, is
// worked out here, so a software rasteriser interpolates ten values a pixel instead of 25. Where no
// shadow can fall (VORLA_UNSHADOWED) the two are summed here, and it interpolates four.
#ifdef VORLA_UNSHADOWED
out vec4 vColor;
#else
out vec4 vShade;     // rgb: the colour in shadow, fogged; a: opacity
out vec3 vSunShare;  // what the sun adds where it reaches, fogged
out vec3 vShadow;
#endif
void main() {
    mat4 model = mat4(aModel0, aModel1, aModel2, aModel3);
    vec4 world = model * vec4(aPosition, 1.0);
    mat3 m = mat3(model);
    // The cofactors carry normals through a non-uniform scale; the sign keeps them out when mirrored.
    vec3 n = cross(m[1], m[2]) * aNormal.x + cross(m[2], m[0]) * aNormal.y + cross(m[0], m[1]) * aNormal.z;
    n = normalize(n) * sign(dot(m[0], cross(m[1], m[2])));
    vec3 toEye = normalize(uEye - world.xyz);
    float metal = clamp(aParams.x, 0.0, 1.0);
    // Sky above, ground below: faces turned up catch a little of the sky's colour.
    float skyward = n.y * 0.5 + 0.5;
    vec3 diffuse = uAmbient * mix(vec3(0.7), 0.8 + 0.25 * uSkyTop, skyward);
    vec3 sun = uLightColor[0] * max(dot(n, uLightDir[0]), 0.0);
    vec3 specular = vec3(0.0);
    for (int i = 0; i < 2; ++i) {
        if (i > 0) diffuse += uLightColor[i] * max(dot(n, uLightDir[i]), 0.0);
        vec3 h = normalize(uLightDir[i] + toEye);
        // x^24 by squaring: pow costs a software rasteriser a log and an exp per vertex.
        float c = max(dot(n, h), 0.0), c2 = c * c, c4 = c2 * c2, c8 = c4 * c4;
        specular += uLightColor[i] * (c8 * c8 * c8);
    }
    float up = clamp(reflect(-toEye, n).y * 0.5 + 0.5, 0.0, 1.0);
    vec3 shine = metal * (0.8 * specular + 0.35 * mix(uSkyBottom, uSkyTop, up));
    // The height fade is taken at the vertices: only a face across one of its ends blends a little
    // differently, over the whole face instead of part of it.
    float span = aParams.z - aParams.y;
    float fade = (aBottom.a > 0.5 && abs(span) > 1e-4) ? clamp((world.y - aParams.y) / span, 0.0, 1.0) : 0.0;
    vec3 base = mix(aColor.rgb, aBottom.rgb, fade);
    vec3 shade = base * diffuse * (1.0 - 0.55 * metal) + 0.3 * shine;
    vec3 sunShare = base * sun * (1.0 - 0.55 * metal) + 0.7 * shine;
    // Past full brightness, scale the colour down whole rather than clip a channel: a sunlit green
    // stays green instead of turning yellow.
    float over = max(max(max(shade.r + sunShare.r, shade.g + sunShare.g), shade.b + sunShare.b), 1.0);
    gl_Position = uViewProj * world;
    float fog = clamp((distance(uEye, world.xyz) - uFog.x) / max(uFog.y - uFog.x, 1e-4), 0.0, 1.0);
    vec3 shaded = mix(shade / over, FogTarget(gl_Position), fog), sunlit = sunShare / over * (1.0 - fog);
#ifdef VORLA_UNSHADOWED
    vColor = vec4(shaded + sunlit, aColor.a);
#else
    vShade = vec4(shaded, aColor.a);
    vSunShare = sunlit;
    vShadow = (uShadowMatrix * world).xyz;
#endif
}
)";

inline constexpr const char* kLitFragment = R"(
in vec4 vShade;
in vec3 vSunShare;
in vec3 vShadow;
uniform highp sampler2DShadow uShadowMap;
out vec4 oColor;
// The lookup is 1 in the sun and 0 in a shadow. Past the map's edge it reads the border, which holds
// no caster, and the depth compared is clamped to [0, 1]: what lies outside the map is in the sun.
void main() { oColor = vec4(vShade.rgb + vSunShare * texture(uShadowMap, vShadow), vShade.a); }
)";

// The same colours for a mesh that no shadow can reach this frame: a software rasteriser pays for the
// shadow map's lookup on every pixel it covers, whether the pixel is in shadow or not.
inline constexpr const char* kUnshadowedDefine = "#define VORLA_UNSHADOWED\n";  // before kLitVertex
inline constexpr const char* kLitUnshadowedFragment = R"(
in vec4 vColor;
out vec4 oColor;
void main() { oColor = vColor; }
)";

// The sky's gradient: a strip of bands over the lower half of the screen, worked out at their edges.
// Four are enough for the curve, and few: a software rasteriser fills a tile that one triangle covers
// whole much faster than one that an edge crosses.
inline constexpr int kSkyBands = 4;
inline constexpr const char* kSkyVertex = VORLA_GLSL_SKY R"(
const float kBands = 4.0;  // kSkyBands
out vec3 vColor;
void main() {
    float y = float(gl_VertexID / 2) / kBands * kSkyGradientTop;
    vColor = SkyAt(y);
    gl_Position = vec4((gl_VertexID % 2 == 0) ? -1.0 : 1.0, y * 2.0 - 1.0, 1.0, 1.0);
}
)";

inline constexpr const char* kSkyFragment = R"(
in vec3 vColor;
out vec4 oColor;
void main() { oColor = vec4(vColor, 1.0); }
)";

// Soft round quads in the world: particles and the blob shadow. uv runs from -1 to 1 across the
// quad; uSoftness is where the edge starts to fade, as a share of the radius.
inline constexpr const char* kSoftVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform mat4 uViewProj;
uniform vec3 uEye;
uniform vec2 uFog;
out vec2 vUv;
out vec4 vColor;
out float vFog;
void main() {
    vUv = aUv;
    vColor = aColor;
    vFog = clamp((distance(uEye, aPosition) - uFog.x) / max(uFog.y - uFog.x, 1e-4), 0.0, 1.0);
    gl_Position = uViewProj * vec4(aPosition, 1.0);
}
)";

inline constexpr const char* kSoftFragment = R"(
in vec2 vUv;
in vec4 vColor;
in float vFog;
uniform float uSoftness;
out vec4 oColor;
void main() {
    float fade = 1.0 - smoothstep(uSoftness, 1.0, length(vUv));
    oColor = vec4(vColor.rgb, vColor.a * fade * (1.0 - vFog));
}
)";

// The interface, in framebuffer pixels. Modes 3 and up: an icon drawn by its distance function, the
// mode less 3 its number (uv as in mode 0), by a program of its own: a software rasteriser runs every
// branch of a shader on every pixel, so the panels must not pay for the icons. Mode 0: a rounded rect (uv is
// the offset from its centre in pixels; shape: half width, half height, corner radius, and a ring's thickness
// when above 0). Modes 1 and 2: a glyph of the distance-field atlas (uv in atlas pixels; shape.x: screen
// pixels per unit of the field, shape.y: the field's value on the outline, shape.z: in mode 2, the width of a
// dark outline in screen pixels, which keeps light text readable over a bright scene).
inline constexpr const char* kUiVertex = R"(
layout(location = 0) in vec2 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
layout(location = 3) in vec4 aShape;
layout(location = 4) in float aMode;
uniform vec2 uViewport;
out vec2 vUv;
out vec4 vColor;
flat out vec4 vShape;
flat out float vMode;
void main() {
    vUv = aUv;
    vColor = aColor;
    vShape = aShape;
    vMode = aMode;
    gl_Position = vec4(aPosition / uViewport * 2.0 - 1.0, 0.0, 1.0);
}
)";

inline constexpr const char* kUiShapeFragment = R"(
in vec2 vUv;
in vec4 vColor;
flat in vec4 vShape;
out vec4 oColor;
void main() {
    vec2 q = abs(vUv) - vShape.xy + vShape.z;
    float d = length(max(q, 0.0)) + min(max(q.x, q.y), 0.0) - vShape.z;
    float a = clamp(0.5 - d, 0.0, 1.0);
    if (vShape.w > 0.0) a *= clamp(0.5 + d + vShape.w, 0.0, 1.0);
    oColor = vec4(vColor.rgb, vColor.a * a);
}
)";

inline constexpr const char* kUiIconFragment = R"(
in vec2 vUv;
in vec4 vColor;
flat in vec4 vShape;
flat in float vMode;
out vec4 oColor;
// Distances for the icons, in units of half the icon's side, from Inigo Quilez's 2D distance functions.
float Box(vec2 p, vec2 b) {
    vec2 q = abs(p) - b;
    return length(max(q, 0.0)) + min(max(q.x, q.y), 0.0);
}
float Segment(vec2 p, vec2 a, vec2 b, float r) {
    vec2 pa = p - a, ba = b - a;
    return length(pa - ba * clamp(dot(pa, ba) / dot(ba, ba), 0.0, 1.0)) - r;
}
float Triangle(vec2 p, vec2 a, vec2 b, vec2 c) {
    vec2 e0 = b - a, e1 = c - b, e2 = a - c, v0 = p - a, v1 = p - b, v2 = p - c;
    vec2 pq0 = v0 - e0 * clamp(dot(v0, e0) / dot(e0, e0), 0.0, 1.0);
    vec2 pq1 = v1 - e1 * clamp(dot(v1, e1) / dot(e1, e1), 0.0, 1.0);
    vec2 pq2 = v2 - e2 * clamp(dot(v2, e2) / dot(e2, e2), 0.0, 1.0);
    float s = sign(e0.x * e2.y - e0.y * e2.x);
    vec2 d = min(min(vec2(dot(pq0, pq0), s * (v0.x * e0.y - v0.y * e0.x)),
                     vec2(dot(pq1, pq1), s * (v1.x * e1.y - v1.y * e1.x))),
                 vec2(dot(pq2, pq2), s * (v2.x * e2.y - v2.y * e2.x)));
    return -sqrt(d.x) * sign(d.y);
}
// A ring of radius r and half width w, open where the angle from +y lies beyond `open` radians.
float Arc(vec2 p, float r, float w, float open) {
    float d = abs(length(p) - r) - w;
    float angle = abs(atan(p.x, p.y));
    return angle > open ? max(d, w * 0.5) + (angle - open) * r : d;
}
float Icon(int icon, vec2 p) {
    if (icon == 0) {  // home
        float roof = Triangle(p, vec2(-0.85, 0.05), vec2(0.0, 0.8), vec2(0.85, 0.05));
        float body = Box(p - vec2(0.0, -0.35), vec2(0.55, 0.42));
        float door = Box(p - vec2(0.0, -0.5), vec2(0.15, 0.27));
        return max(min(roof, body), -door);
    }
    if (icon == 1) {  // retry: an arc that ends in an arrow head
        float arc = Arc(p, 0.6, 0.12, 2.4);
        float head = Triangle(p, vec2(-0.05, 0.95), vec2(-0.05, 0.25), vec2(0.42, 0.6));
        return min(arc, head);
    }
    if (icon == 2) {  // characters: a head over shoulders
        float head = length(p - vec2(0.0, 0.35)) - 0.33;
        float shoulders = max(length(p - vec2(0.0, -0.75)) - 0.62, -p.y - 0.75);
        return min(head, shoulders);
    }
    if (icon == 3) {  // help: a question mark
        vec2 q = p - vec2(0.0, 0.3);
        q = vec2(q.x - q.y, q.x + q.y) * 0.7071;  // the hook opens at its lower left
        float hook = Arc(q, 0.36, 0.12, 2.3);
        float stem = Segment(p, vec2(0.0, -0.06), vec2(0.0, -0.28), 0.12);
        float dot = length(p - vec2(0.0, -0.62)) - 0.14;
        return min(min(hook, stem), dot);
    }
    if (icon == 4) {  // settings: a gear
        float angle = atan(p.y, p.x);
        float teeth = smoothstep(-0.2, 0.2, cos(angle * 8.0)) * 0.18;
        float wheel = length(p) - (0.62 + teeth);
        return max(wheel, -(length(p) - 0.26));
    }
    if (icon == 5) {  // sound: a speaker and two waves
        float cone = Triangle(p, vec2(-0.2, 0.0), vec2(0.15, 0.6), vec2(0.15, -0.6));
        float box = Box(p - vec2(-0.45, 0.0), vec2(0.22, 0.24));
        float waves = min(Arc(p.yx - vec2(0.0, 0.15), 0.42, 0.07, 0.75),
                          Arc(p.yx - vec2(0.0, 0.15), 0.72, 0.07, 0.7));
        waves = max(waves, 0.3 - p.x);
        return min(min(cone, box), waves);
    }
    if (icon == 6) {  // music: a note
        float head = length((p - vec2(-0.22, -0.5)) * vec2(1.0, 1.35)) - 0.28;
        float stem = Box(p - vec2(0.02, 0.1), vec2(0.07, 0.6));
        float flag = Segment(p, vec2(0.05, 0.68), vec2(0.5, 0.3), 0.1);
        return min(min(head, stem), flag);
    }
    if (icon == 7) {  // back: an arrow to the left
        float head = Triangle(p, vec2(-0.8, 0.0), vec2(-0.1, 0.62), vec2(-0.1, -0.62));
        float shaft = Box(p - vec2(0.3, 0.0), vec2(0.45, 0.17));
        return min(head, shaft);
    }
    if (icon == 8) {  // leaderboard: a podium of three steps
        float middle = Box(p - vec2(0.0, -0.15), vec2(0.25, 0.65));
        float left = Box(p - vec2(-0.56, -0.4), vec2(0.25, 0.4));
        float right = Box(p - vec2(0.56, -0.55), vec2(0.25, 0.25));
        return min(middle, min(left, right));
    }
    if (icon == 9) {  // pause: two bars
        return min(Box(p - vec2(-0.3, 0.0), vec2(0.16, 0.62)), Box(p - vec2(0.3, 0.0), vec2(0.16, 0.62)));
    }
    return Triangle(p, vec2(-0.45, 0.7), vec2(-0.45, -0.7), vec2(0.75, 0.0));  // play
}
void main() {
    float unit = min(vShape.x, vShape.y);
    float d = Icon(int(vMode - 3.0 + 0.5), vUv / unit) * unit;
    oColor = vec4(vColor.rgb, vColor.a * clamp(0.5 - d, 0.0, 1.0));
}
)";

inline constexpr const char* kUiGlyphFragment = R"(
in vec2 vUv;
in vec4 vColor;
flat in vec4 vShape;
flat in float vMode;
uniform sampler2D uAtlas;
uniform vec2 uAtlasSize;
out vec4 oColor;
void main() {
    float d = (texture(uAtlas, vUv / uAtlasSize).r - vShape.y) * vShape.x;
    float fill = vColor.a * clamp(d + 0.5, 0.0, 1.0);
    if (vMode < 1.5) {
        oColor = vec4(vColor.rgb, fill);
        return;
    }
    float edge = 0.6 * vColor.a * clamp(d + vShape.z + 0.5, 0.0, 1.0);
    float a = fill + edge * (1.0 - fill);
    vec3 outline = vec3(0.04, 0.05, 0.1);
    oColor = vec4((vColor.rgb * fill + outline * edge * (1.0 - fill)) / max(a, 1e-4), a);
}
)";

// The benchmark's floor: world-space triangles with their colours, one light, nothing else.
inline constexpr const char* kFloorVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec4 aColor;
uniform mat4 uViewProj;
uniform vec3 uLightDir;
uniform vec3 uLightColor;
uniform vec3 uAmbient;
out vec3 vColor;
void main() {
    vColor = aColor.rgb * (uAmbient + uLightColor * max(dot(aNormal, uLightDir), 0.0));
    gl_Position = uViewProj * vec4(aPosition, 1.0);
}
)";

inline constexpr const char* kFloorFragment = R"(
in vec3 vColor;
out vec4 oColor;
void main() { oColor = vec4(vColor, 1.0); }
)";

#undef VORLA_GLSL_SKY

}  // namespace vorla::shaders

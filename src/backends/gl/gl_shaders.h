// The renderer's shaders, written once for GLSL 3.30 core and GLSL ES 3.00: GlProgram puts the
// #version line in front. Lighting is worked out per vertex: the meshes are flat-shaded (each
// triangle has its own vertices), so per-fragment lighting would give the same facets for more work
// on a software rasteriser.
#pragma once

namespace vorla::shaders {

// The sky's colour at a height of the screen (0 bottom, 1 top); fog fades towards it, half way to
// the scene's fog colour, so far objects melt into the sky behind them. Both are worked out per
// vertex: a software rasteriser pays for every instruction of a fragment shader on every pixel.
#define VORLA_GLSL_SKY                                                                    \
    "uniform vec3 uSkyTop;\n"                                                             \
    "uniform vec3 uSkyBottom;\n"                                                          \
    "uniform vec3 uFogColor;\n"                                                           \
    "vec3 SkyAt(float y) { return mix(uSkyBottom, uSkyTop, smoothstep(0.0, 1.0, y)); }\n" \
    "vec3 FogTarget(vec4 clip) {\n"                                                       \
    "    float y = clamp(clip.y / max(clip.w, 1e-4) * 0.5 + 0.5, 0.0, 1.0);\n"            \
    "    return mix(uFogColor, SkyAt(y), 0.5);\n"                                         \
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
out vec3 vLight;
out vec3 vSun;  // the first light's share, which the shadow map may take away
out vec3 vSpecular;
out vec4 vShadow;
flat out vec4 vTop;
flat out vec3 vBottom;
out float vFade;
out vec4 vFog;  // rgb: the colour fog fades to here, a: how far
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
        specular += uLightColor[i] * pow(max(dot(n, h), 0.0), 24.0);
    }
    float up = clamp(reflect(-toEye, n).y * 0.5 + 0.5, 0.0, 1.0);
    vLight = diffuse * (1.0 - 0.55 * metal);
    vSun = sun * (1.0 - 0.55 * metal);
    vSpecular = metal * (0.8 * specular + 0.35 * mix(uSkyBottom, uSkyTop, up));
    vShadow = uShadowMatrix * world;
    vTop = aColor;
    vBottom = aBottom.rgb;
    float span = aParams.z - aParams.y;
    vFade = (aBottom.a > 0.5 && abs(span) > 1e-4) ? (world.y - aParams.y) / span : 0.0;
    gl_Position = uViewProj * world;
    float fog = clamp((distance(uEye, world.xyz) - uFog.x) / max(uFog.y - uFog.x, 1e-4), 0.0, 1.0);
    vFog = vec4(FogTarget(gl_Position), fog);
}
)";

inline constexpr const char* kLitFragment = R"(
in vec3 vLight;
in vec3 vSun;
in vec3 vSpecular;
in vec4 vShadow;
flat in vec4 vTop;
flat in vec3 vBottom;
in float vFade;
in vec4 vFog;
uniform highp sampler2DShadow uShadowMap;
uniform float uShadowOn;
out vec4 oColor;
// 1 in the sun, 0 in a shadow; the compare's linear filter softens the edge over a texel. What lies
// outside the map is in the sun.
float Sunlit() {
    vec3 p = vShadow.xyz;
    if (uShadowOn < 0.5 || any(lessThan(p, vec3(0.0))) || any(greaterThan(p, vec3(1.0)))) return 1.0;
    return texture(uShadowMap, p);
}
void main() {
    vec3 base = mix(vTop.rgb, vBottom, clamp(vFade, 0.0, 1.0));
    float sunlit = Sunlit();
    vec3 lit = base * (vLight + vSun * sunlit) + vSpecular * (0.3 + 0.7 * sunlit);
    // Past full brightness, scale the colour down whole rather than clip a channel: a sunlit green
    // stays green instead of turning yellow.
    lit /= max(max(max(lit.r, lit.g), lit.b), 1.0);
    oColor = vec4(mix(lit, vFog.rgb, vFog.a), vTop.a);
}
)";

// The shadow map: the depth of the lit meshes as the first light sees them.
inline constexpr const char* kShadowVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 2) in vec4 aModel0;
layout(location = 3) in vec4 aModel1;
layout(location = 4) in vec4 aModel2;
layout(location = 5) in vec4 aModel3;
uniform mat4 uLightViewProj;
void main() { gl_Position = uLightViewProj * (mat4(aModel0, aModel1, aModel2, aModel3) * vec4(aPosition, 1.0)); }
)";

inline constexpr const char* kShadowFragment = R"(
void main() {}
)";

// The sky: a strip of bands over the whole screen, its gradient worked out at the bands' edges.
inline constexpr int kSkyBands = 16;
inline constexpr const char* kSkyVertex = VORLA_GLSL_SKY R"(
const float kBands = 16.0;  // kSkyBands
out vec3 vColor;
void main() {
    float y = float(gl_VertexID / 2) / kBands;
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

// The interface, in framebuffer pixels. Mode 0: a rounded rect (uv is the offset from its centre in
// pixels; shape: half width, half height, corner radius, and a ring's thickness when above 0).
// Modes 1 and 2: a glyph of the distance-field atlas (uv in atlas pixels; shape.x: screen pixels per
// unit of the field, shape.y: the field's value on the outline, shape.z: in mode 2, the width of a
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

// SPDX-License-Identifier: MIT
#include "backends/gl/shadow_pass.h"

#include <algorithm>
#include <cmath>

#include "backends/gl/world_pass.h"
#include "platform/render/mesh_builder.h"

namespace vorla {

namespace {

constexpr float kLeastSide = 8;      // world units: the runner and what stands round it
constexpr float kDepthSlack = 0.5f;  // world units added before the casters and after the receivers

// Clip space [-1, 1] to the map's [0, 1], for the lit shader's lookup.
Mat4 ToTexture(const Mat4& lightViewProj) {
    Mat4 bias;
    bias.m[0] = bias.m[5] = bias.m[10] = 0.5f;
    bias.m[12] = bias.m[13] = bias.m[14] = 0.5f;
    return bias * lightViewProj;
}

}  // namespace

Mat4 FitLightToShadows(Vec3 towardsLight, const std::vector<Bounds>& casters,
                       const std::vector<Bounds>& receivers, float leastSide, int size) {
    const Vec3 f = Normalize(-towardsLight);
    const Vec3 helper = std::fabs(f.y) > 0.99f ? Vec3{0, 0, 1} : Vec3{0, 1, 0};
    const Vec3 right = Normalize(Cross(helper, f)), up = Cross(f, right);
    const auto inLight = [&](Vec3 p) { return Vec3{Dot(p, right), Dot(p, up), Dot(p, f)}; };
    Vec3 lo{1e30f, 1e30f, 1e30f}, hi{-1e30f, -1e30f, -1e30f};
    const auto grow = [&](const Bounds& b, bool xy) {
        for (int corner = 0; corner < 8; ++corner) {
            const Vec3 e{corner & 1 ? b.extents.x : -b.extents.x, corner & 2 ? b.extents.y : -b.extents.y,
                         corner & 4 ? b.extents.z : -b.extents.z};
            const Vec3 l = inLight(b.center + e);
            for (int k = xy ? 0 : 2; k < 3; ++k) {
                lo[k] = std::min(lo[k], l[k]);
                hi[k] = std::max(hi[k], l[k]);
            }
        }
    };
    for (const Bounds& b : casters) grow(b, true);
    for (const Bounds& b : receivers) grow(b, false);
    lo.z -= kDepthSlack;
    hi.z += kDepthSlack;
    // A square of a steady size, on whole texels, with a texel to spare each side for the snapping.
    const float needed = std::max(hi.x - lo.x, hi.y - lo.y) * (1 + 2.0f / static_cast<float>(size));
    float side = leastSide;
    while (side < needed) side *= 2;
    const float texel = side / static_cast<float>(size);
    const float x0 = (std::floor(lo.x / texel) - 1) * texel, y0 = (std::floor(lo.y / texel) - 1) * texel;
    const float sx = 2 / side, sy = 2 / side, sz = 2 / (hi.z - lo.z);
    Mat4 m;
    const Vec3 scaled[3] = {right * sx, up * sy, f * sz};
    const float offsets[3] = {-1 - x0 * sx, -1 - y0 * sy, -1 - lo.z * sz};
    for (int row = 0; row < 3; ++row) {
        m.m[row] = scaled[row].x;
        m.m[4 + row] = scaled[row].y;
        m.m[8 + row] = scaled[row].z;
        m.m[12 + row] = offsets[row];
    }
    return m;
}

ShadowPass::ShadowPass(const GlApi& gl) : gl_(gl), depth_(gl) {
    gl_.ActiveTexture(GL_TEXTURE0 + kTextureUnit);
    gl_.BindTexture(GL_TEXTURE_2D, depth_.id());
    // Sixteen bits are plenty over the few units the casters span, and halve what each frame uploads.
    gl_.TexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT16, kSize, kSize, 0, GL_DEPTH_COMPONENT,
                   GL_UNSIGNED_SHORT, raster_.texels());
    // One compare a pixel: the filtered compare takes four, and costs a software rasteriser a fifth
    // of the frame for edges a texel softer.
    gl_.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    gl_.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    gl_.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    gl_.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    gl_.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    gl_.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    gl_.ActiveTexture(GL_TEXTURE0);
}

void ShadowPass::Draw(const WorldPass& world, RenderView& view) {
    view.hasShadow = false;
    raster_.Begin();
    if (view.hasCamera && world.HasCasters()) {
        const Mat4 lightViewProj = FitLightToShadows(view.lights[0].towards, world.casterBounds(),
                                                     world.receiverBounds(), kLeastSide, kSize);
        Mat4 toWindow;  // clip space to the map's texels and [0, 1] depth
        toWindow.m[0] = toWindow.m[5] = 0.5f * kSize;
        toWindow.m[12] = toWindow.m[13] = 0.5f * kSize;
        toWindow.m[10] = toWindow.m[14] = 0.5f;
        const Mat4 toMap = toWindow * lightViewProj;
        world.ForEachCaster([&](const MeshData& mesh, const MeshInstance& instance, bool mirrored) {
            Mat4 model;
            std::copy(std::begin(instance.model), std::end(instance.model), model.m);
            DrawCaster(mesh, toMap * model, mirrored);
        });
        view.shadowMatrix = ToTexture(lightViewProj);
        view.hasShadow = true;
    }
    // The last map's texels go back to the far plane even when this frame has no casters.
    Upload(raster_.changed());
}

void ShadowPass::DrawCaster(const MeshData& mesh, const Mat4& toMap, bool mirrored) {
    for (std::size_t i = 0; i + 2 < mesh.indices.size(); i += 3) {
        const Vec3 a = toMap.TransformPoint(mesh.positions[mesh.indices[i]]);
        const Vec3 b = toMap.TransformPoint(mesh.positions[mesh.indices[i + 1]]);
        const Vec3 c = toMap.TransformPoint(mesh.positions[mesh.indices[i + 2]]);
        // Only the faces turned from the light go in: the far side of each caster, so the lit side
        // lies in front of the map and never shadows itself. Our front faces wind clockwise as seen
        // (anticlockwise when mirrored).
        const bool anticlockwise = ShadowRaster::SignedArea(a, b, c) > 0;
        if (anticlockwise != mirrored) raster_.DrawTriangle(a, b, c);
    }
}

void ShadowPass::Upload(const ShadowRaster::Rect& rect) {
    gl_.ActiveTexture(GL_TEXTURE0 + kTextureUnit);
    gl_.BindTexture(GL_TEXTURE_2D, depth_.id());
    if (!rect.empty()) {
        // Rows of the whole map, 1,024 bytes apart: aligned whatever the unpack alignment.
        gl_.PixelStorei(GL_UNPACK_ROW_LENGTH, kSize);
        gl_.TexSubImage2D(GL_TEXTURE_2D, 0, rect.x0, rect.y0, rect.x1 - rect.x0, rect.y1 - rect.y0,
                          GL_DEPTH_COMPONENT, GL_UNSIGNED_SHORT,
                          raster_.texels() + rect.y0 * kSize + rect.x0);
        gl_.PixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    }
    gl_.ActiveTexture(GL_TEXTURE0);
}

}  // namespace vorla

// SPDX-License-Identifier: MIT
#include "backends/gl/shadow_pass.h"

#include <algorithm>
#include <cmath>

#include "backends/gl/gl_shaders.h"
#include "backends/gl/world_pass.h"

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

std::unique_ptr<ShadowPass> ShadowPass::Create(const GlApi& gl, GlslDialect dialect, std::string& error) {
    GlProgram program =
        GlProgram::Build(gl, dialect, "shadow", shaders::kShadowVertex, shaders::kShadowFragment, error);
    if (!program.valid()) return nullptr;
    GlTexture depth(gl);
    gl.ActiveTexture(GL_TEXTURE0 + kTextureUnit);
    gl.BindTexture(GL_TEXTURE_2D, depth.id());
    // Sixteen bits are plenty over the few units the casters span, and halve what each frame clears.
    gl.TexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT16, kSize, kSize, 0, GL_DEPTH_COMPONENT,
                  GL_UNSIGNED_SHORT, nullptr);
    // One compare a pixel: the filtered compare takes four, and costs a software rasteriser a fifth
    // of the frame for edges a texel softer.
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    gl.ActiveTexture(GL_TEXTURE0);

    GLint previous = 0;
    gl.GetIntegerv(GL_FRAMEBUFFER_BINDING, &previous);
    GlFramebuffer target(gl);
    gl.BindFramebuffer(GL_FRAMEBUFFER, target.id());
    gl.FramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, depth.id(), 0);
    const GLenum none = GL_NONE;
    gl.DrawBuffers(1, &none);
    gl.ReadBuffer(GL_NONE);
    const bool complete = gl.CheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    gl.BindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(previous));
    if (!complete) {
        error = "the shadow map's depth target is not complete";
        return nullptr;
    }
    return std::unique_ptr<ShadowPass>(
        new ShadowPass(gl, std::move(program), std::move(depth), std::move(target)));
}

ShadowPass::ShadowPass(const GlApi& gl, GlProgram program, GlTexture depth, GlFramebuffer target)
    : gl_(gl), program_(std::move(program)), depth_(std::move(depth)), target_(std::move(target)) {}

void ShadowPass::Draw(const WorldPass& world, RenderView& view, FrameStats& stats) {
    view.hasShadow = false;
    if (!view.hasCamera || !world.HasCasters()) return;
    const Mat4 lightViewProj = FitLightToShadows(view.lights[0].towards, world.casterBounds(),
                                                 world.receiverBounds(), kLeastSide, kSize);
    GLint previous = 0;
    gl_.GetIntegerv(GL_FRAMEBUFFER_BINDING, &previous);
    gl_.BindFramebuffer(GL_FRAMEBUFFER, target_.id());
    gl_.Viewport(0, 0, kSize, kSize);
    gl_.DepthMask(GL_TRUE);
    gl_.Enable(GL_DEPTH_TEST);
    gl_.DepthFunc(GL_LEQUAL);
    gl_.Clear(GL_DEPTH_BUFFER_BIT);
    // The back faces go into the map and a little further: a lit face never shadows itself.
    gl_.Enable(GL_CULL_FACE);
    gl_.CullFace(GL_FRONT);
    gl_.Enable(GL_POLYGON_OFFSET_FILL);
    gl_.PolygonOffset(1.5f, 3);
    gl_.UseProgram(program_.id());
    gl_.UniformMatrix4fv(program_.Uniform("uLightViewProj"), 1, GL_FALSE, lightViewProj.m);
    world.DrawCasters(stats);
    gl_.Disable(GL_POLYGON_OFFSET_FILL);
    gl_.CullFace(GL_BACK);
    gl_.Disable(GL_CULL_FACE);
    gl_.BindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(previous));
    gl_.Viewport(0, 0, view.width, view.height);
    gl_.ActiveTexture(GL_TEXTURE0 + kTextureUnit);
    gl_.BindTexture(GL_TEXTURE_2D, depth_.id());
    gl_.ActiveTexture(GL_TEXTURE0);
    view.shadowMatrix = ToTexture(lightViewProj);
    view.hasShadow = true;
}

}  // namespace vorla

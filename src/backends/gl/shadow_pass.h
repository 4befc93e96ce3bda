// SPDX-License-Identifier: MIT
// The first light's shadow map: the depth of the casters the world pass found, seen along the light,
// over just those casters. The lit shader compares each pixel of what they fall on against it, so the
// runner, the hazards, the coins and the blocks cast shadows on each other.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "backends/gl/gl_objects.h"
#include "backends/gl/gl_program.h"
#include "backends/gl/gl_renderer.h"
#include "backends/gl/render_view.h"
#include "platform/render/bounds.h"

namespace vorla {

class WorldPass;

class ShadowPass {
public:
    static constexpr int kSize = 512;  // texels a side
    static constexpr GLint kTextureUnit = RenderView::kShadowTextureUnit;

    // Null, with `error` set, when the program does not build or the depth target is not complete.
    static std::unique_ptr<ShadowPass> Create(const GlApi& gl, GlslDialect dialect, std::string& error);

    // Fits the map to the view, draws the casters into it and leaves it bound on its texture unit;
    // sets the view's shadow matrix. Restores the framebuffer and viewport it found.
    void Draw(const WorldPass& world, RenderView& view, FrameStats& stats);

private:
    ShadowPass(const GlApi& gl, GlProgram program, GlTexture depth, GlFramebuffer target);

    const GlApi& gl_;
    GlProgram program_;
    GlTexture depth_;
    GlFramebuffer target_;
};

// The light's view and projection over `casters`, deep enough for `receivers` behind them along the
// light; its square side is a power of two times `leastSide` world units, and its x and y snap to whole
// texels of a map `size` texels wide, so the shadows keep still while the casters move. Depth in
// [-1, 1]. Whatever lies outside it is in no shadow.
Mat4 FitLightToShadows(Vec3 towardsLight, const std::vector<Bounds>& casters,
                       const std::vector<Bounds>& receivers, float leastSide, int size);

}  // namespace vorla

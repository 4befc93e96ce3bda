// SPDX-License-Identifier: MIT
// The first light's shadow map: the depth of the opaque meshes the world pass gathered, seen along the
// light, over the near part of the camera's view. The lit shader compares each pixel against it, so
// the runner, the hazards, the coins and the blocks cast shadows on each other.
#pragma once

#include <memory>
#include <string>

#include "backends/gl/gl_objects.h"
#include "backends/gl/gl_program.h"
#include "backends/gl/gl_renderer.h"
#include "backends/gl/render_view.h"

namespace vorla {

class WorldPass;

class ShadowPass {
public:
    static constexpr int kSize = 1024;  // texels a side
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

// The light's view and projection that hold the camera's view out to `reach` units, with casters up to
// `lift` units further towards the light; its x and y snap to whole texels of a map `size` texels
// wide, so the shadows keep still while the camera glides. Depth in [-1, 1].
Mat4 FitLightToView(const RenderView& view, Vec3 towardsLight, float reach, float lift, int size);

}  // namespace vorla

// SPDX-License-Identifier: MIT
// The first light's shadow map: the depth of the casters the world pass found, seen along the light,
// over just those casters. The lit shader compares each pixel of what they fall on against it, so the
// runner, the hazards, the coins and the blocks cast shadows on each other. The map is drawn on the
// CPU (ShadowRaster) and only the texels that changed are uploaded.
#pragma once

#include <vector>

#include "backends/gl/gl_objects.h"
#include "backends/gl/gl_renderer.h"
#include "backends/gl/render_view.h"
#include "backends/gl/shadow_raster.h"
#include "platform/render/bounds.h"

namespace vorla {

class WorldPass;
struct MeshData;

class ShadowPass {
public:
    static constexpr int kSize = 512;  // texels a side
    static constexpr GLint kTextureUnit = RenderView::kShadowTextureUnit;

    explicit ShadowPass(const GlApi& gl);

    // Fits the map to the view, draws the casters into it and leaves it bound on its texture unit;
    // sets the view's shadow matrix. Call it before the frame's first draw: the upload then waits for
    // nothing.
    void Draw(const WorldPass& world, RenderView& view);

private:
    void DrawCaster(const MeshData& mesh, const Mat4& toMap, bool mirrored);
    void Upload(const ShadowRaster::Rect& rect);

    const GlApi& gl_;
    GlTexture depth_;
    ShadowRaster raster_{kSize};
};

// The light's view and projection over `casters`, deep enough for `receivers` behind them along the
// light; its square side is a power of two times `leastSide` world units, and its x and y snap to whole
// texels of a map `size` texels wide, so the shadows keep still while the casters move. Depth in
// [-1, 1]. Whatever lies outside it is in no shadow.
Mat4 FitLightToShadows(Vec3 towardsLight, const std::vector<Bounds>& casters,
                       const std::vector<Bounds>& receivers, float leastSide, int size);

}  // namespace vorla

// SPDX-License-Identifier: MIT
// The interface's 3D views (Viewport): each one's stage drawn over its own sky in the viewport's rect,
// in the interface's draw order, where the rect lies inside its clip. The meshes are lit as the
// world's are, without shadows, and drawn instanced, one draw per mesh. Nothing here runs unless a
// viewport is shown.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "backends/gl/gl_objects.h"
#include "backends/gl/gl_program.h"
#include "backends/gl/gl_renderer.h"
#include "backends/gl/mesh_cache.h"
#include "backends/gl/world_pass.h"
#include "platform/ui/ui_rect.h"

namespace vorla {

class Light;
class Renderer;
class Viewport;
struct RenderView;

class PreviewPass {
public:
    static std::unique_ptr<PreviewPass> Create(const GlApi& gl, GlslDialect dialect, std::string& error);

    // `rect` and `clip` in framebuffer pixels. Called between the interface's draws, and leaves the
    // state as the interface keeps it: blending on, no depth test, the whole framebuffer's viewport.
    void Draw(const Viewport& viewport, const UiRect& rect, const UiRect& clip, int framebufferWidth,
              int framebufferHeight, FrameStats& stats);

private:
    struct Drawn {
        GpuMesh* mesh;
        MeshInstance instance;
    };

    PreviewPass(const GlApi& gl, GlProgram lit, GlProgram sky);
    RenderView ViewOf(const Viewport& viewport, const UiRect& rect) const;
    void DrawSky(const RenderView& view, FrameStats& stats);
    void DrawStage(const RenderView& view, FrameStats& stats);

    const GlApi& gl_;
    GlProgram lit_;
    GlProgram sky_;
    MeshCache meshes_;
    GlBuffer instanceBuffer_;
    GlVertexArray emptyArray_;
    std::vector<const Renderer*> renderers_;
    std::vector<const Light*> lights_;
    std::vector<Drawn> drawn_;
    std::vector<MeshInstance> staging_;
};

}  // namespace vorla

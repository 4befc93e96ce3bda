// SPDX-License-Identifier: MIT
#include "backends/gl/preview_pass.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "backends/gl/gl_shaders.h"
#include "backends/gl/render_view.h"
#include "platform/render/camera.h"
#include "platform/render/light.h"
#include "platform/render/material.h"
#include "platform/render/renderer.h"
#include "platform/scene_object.h"
#include "platform/ui/viewport.h"

namespace vorla {

namespace {

// Draws one viewport in the middle of the interface's drawing. Draw works out the visible area,
// has the viewport fill the shared renderer and light lists, builds a view from them, then paints
// the sky and the stage over it before putting the blend and depth state back. The stage is sorted
// into runs of one mesh, and all its instances go to a single buffer that each run reads from its
// own offset. The lists are members, so their storage is reused from one viewport to the next.
constexpr GLuint kFirstInstanceAttribute = 2;
// The instance is read as consecutive vec4 attributes, so its size has to stay a multiple of 16
// bytes.
constexpr int kInstanceVec4s = sizeof(MeshInstance) / (4 * sizeof(float));

// Colour and shine only: a stage is a handful of pieces near its camera, with no height fade to show.
MeshInstance PieceOf(const Mat4& world, const Material* material) {
    // Zeroed first, so the params not set below reach the shader as 0.
    MeshInstance i{};
    std::memcpy(i.model, world.m, sizeof i.model);
    const Color c = material ? material->color() : Color::White();
    const float color[4] = {c.r, c.g, c.b, c.a};
    std::memcpy(i.color, color, sizeof i.color);
    i.params[0] = material ? material->GetFloat("_Metallic", 0.0f) : 0.0f;
    return i;
}

// Whole pixels covering the rect, at least one wide.
void PixelsOf(const UiRect& r, GLint& x, GLint& y, GLsizei& w, GLsizei& h) {
    x = static_cast<GLint>(std::floor(r.x));
    y = static_cast<GLint>(std::floor(r.y));
    // Measured from the floored left edge to the ceiled right one: x 10.4 with width 5.2 covers
    // pixels 10 to 16, so w is 6, where rounding the width alone could lose a column.
    w = std::max<GLsizei>(1, static_cast<GLsizei>(std::ceil(r.x + r.width)) - x);
    h = std::max<GLsizei>(1, static_cast<GLsizei>(std::ceil(r.y + r.height)) - y);
}

}  // namespace

std::unique_ptr<PreviewPass> PreviewPass::Create(const GlApi& gl, GlslDialect dialect, std::string& error) {
    GlProgram lit = WorldPass::BuildUnshadowed(gl, dialect, "preview lit", error);
    if (!lit.valid()) return nullptr;
    GlProgram sky =
        GlProgram::Build(gl, dialect, "preview sky", shaders::kSkyVertex, shaders::kSkyFragment, error);
    if (!sky.valid()) return nullptr;
    // The constructor is private, which std::make_unique can't reach.
    return std::unique_ptr<PreviewPass>(new PreviewPass(gl, std::move(lit), std::move(sky)));
}

PreviewPass::PreviewPass(const GlApi& gl, GlProgram lit, GlProgram sky)
    : gl_(gl),
      lit_(std::move(lit)),
      sky_(std::move(sky)),
      meshes_(gl),
      instanceBuffer_(gl),
      emptyArray_(gl) {}

RenderView PreviewPass::ViewOf(const Viewport& viewport, const UiRect& rect) const {
    RenderView view;
    // Draw has already turned away a viewport without a camera, so the camera is dereferenced
    // below without a test.
    view.hasCamera = true;
    view.width = static_cast<int>(rect.width);
    view.height = static_cast<int>(rect.height);
    view.settings = viewport.sky;
    // Taken from the whole rect, not its visible part, to match the GL viewport.
    view.aspect = rect.width / rect.height;
    view.viewProj = viewport.ViewProjection(view.aspect);
    view.eye = viewport.camera->transform().position();
    int n = 0;
    for (const Light* light : lights_) {
        if (n == RenderView::kMaxLights) break;
        const Vec3 c{light->color.r, light->color.g, light->color.b};
        // Negated, because the shader gets the direction towards the light.
        view.lights[n++] = {-Normalize(light->direction()), c * light->intensity};
    }
    if (n == 0) view.lights[0] = {Normalize(Vec3{0.3f, 1.0f, -0.5f}), {0.75f, 0.75f, 0.72f}};
    return view;
}

void PreviewPass::Draw(const Viewport& viewport, const UiRect& rect, const UiRect& clip, int framebufferWidth,
                       int framebufferHeight, FrameStats& stats) {
    const UiRect screen{0, 0, static_cast<float>(framebufferWidth), static_cast<float>(framebufferHeight)};
    const UiRect visible = Viewport::VisibleArea(rect, clip).Intersection(screen);
    if (visible.empty() || !viewport.camera || !viewport.stage) return;
    // Must run before ViewOf, which reads lights_, and DrawStage, which reads renderers_.
    viewport.Collect(renderers_, lights_);
    const RenderView view = ViewOf(viewport, rect);

    GLint x, y;
    GLsizei w, h;
    PixelsOf(visible, x, y, w, h);
    // The scissor takes the visible part and the viewport the whole rect, so a half-hidden view is
    // cut off instead of squeezed into what is left.
    gl_.Scissor(x, y, w, h);
    PixelsOf(rect, x, y, w, h);
    gl_.Viewport(x, y, w, h);
    gl_.Disable(GL_BLEND);
    // Inside the scissor only: the sky's top colour, which the gradient below leaves above it.
    const Color top = view.settings.skyTopColor;
    gl_.ClearColor(top.r, top.g, top.b, 1);
    // A depth clear obeys the depth mask, which the interface keeps off. Without this line the
    // depth of an earlier viewport would stay and hide pieces of this one.
    gl_.DepthMask(GL_TRUE);
    gl_.Clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    DrawSky(view, stats);
    gl_.Enable(GL_DEPTH_TEST);
    gl_.DepthFunc(GL_LEQUAL);
    gl_.Enable(GL_CULL_FACE);
    gl_.CullFace(GL_BACK);
    // The meshes' front faces are wound clockwise, the opposite of GL's default, so culling would
    // otherwise remove the sides facing the camera.
    gl_.FrontFace(GL_CW);
    DrawStage(view, stats);

    gl_.Disable(GL_CULL_FACE);
    gl_.Disable(GL_DEPTH_TEST);
    gl_.DepthMask(GL_FALSE);
    gl_.Enable(GL_BLEND);
    gl_.BlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    gl_.Viewport(0, 0, framebufferWidth, framebufferHeight);
}

void PreviewPass::DrawSky(const RenderView& view, FrameStats& stats) {
    // With the test off GL writes no depth either, so the stage drawn next is never hidden by the
    // sky.
    gl_.Disable(GL_DEPTH_TEST);
    gl_.UseProgram(sky_.id());
    SetViewUniforms(gl_, sky_, view);
    // The strip reads no vertex attributes, but a core profile still refuses to draw without a
    // vertex array bound.
    gl_.BindVertexArray(emptyArray_.id());
    // Two vertices per band edge: 4 bands would take 10 vertices and make 8 triangles.
    gl_.DrawArrays(GL_TRIANGLE_STRIP, 0, 2 * (shaders::kSkyBands + 1));
    ++stats.drawCalls;
    stats.triangles += 2 * shaders::kSkyBands;
}

void PreviewPass::DrawStage(const RenderView& view, FrameStats& stats) {
    drawn_.clear();
    for (const Renderer* r : renderers_) {
        const MeshRef& ref = meshes_.Get(r->mesh());
        const Mat4& world = r->sceneObject().transform().localToWorld();
        // The fit goes on the right, so it stretches the unit mesh in local space before the
        // object's own transform applies.
        drawn_.push_back(
            {ref.mesh, PieceOf(ref.fitted ? world * ref.fit : world, r->sharedMaterial().get())});
    }
    if (drawn_.empty()) return;
    // Brings equal meshes together by address. Being stable, it keeps the pieces of one mesh in
    // the order they were collected.
    std::stable_sort(drawn_.begin(), drawn_.end(),
                     [](const Drawn& a, const Drawn& b) { return a.mesh < b.mesh; });
    staging_.clear();
    // Copied in sorted order, so index i in drawn_ is also instance i in the buffer.
    for (const Drawn& d : drawn_) staging_.push_back(d.instance);
    gl_.BindBuffer(GL_ARRAY_BUFFER, instanceBuffer_.id());
    gl_.BufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(staging_.size() * sizeof(MeshInstance)),
                   staging_.data(), GL_STREAM_DRAW);
    gl_.UseProgram(lit_.id());
    SetViewUniforms(gl_, lit_, view);
    // Each pass draws one run: for meshes A, A, B the first covers 0 to 2 and the second 2 to 3.
    for (std::size_t first = 0; first < drawn_.size();) {
        std::size_t end = first;
        while (end < drawn_.size() && drawn_[end].mesh == drawn_[first].mesh) ++end;
        const GpuMesh& mesh = *drawn_[first].mesh;
        gl_.BindVertexArray(mesh.vao.id());
        // VertexAttribPointer records whichever array buffer is bound at the call, so the instance
        // buffer has to be bound here.
        gl_.BindBuffer(GL_ARRAY_BUFFER, instanceBuffer_.id());
        for (int k = 0; k < kInstanceVec4s; ++k) {
            const GLuint location = kFirstInstanceAttribute + static_cast<GLuint>(k);
            // The run's start goes into the pointer, since the draw call counts instances from 0.
            // A run starting at instance 2 skips two whole instances, then k vec4s of 16 bytes.
            const std::size_t offset =
                (first * kInstanceVec4s + static_cast<std::size_t>(k)) * 4 * sizeof(float);
            gl_.EnableVertexAttribArray(location);
            gl_.VertexAttribPointer(location, 4, GL_FLOAT, GL_FALSE, sizeof(MeshInstance),
                                    reinterpret_cast<const void*>(offset));
            // Advances once per instance instead of once per vertex.
            gl_.VertexAttribDivisor(location, 1);
        }
        const auto count = static_cast<GLsizei>(end - first);
        gl_.DrawElementsInstanced(GL_TRIANGLES, mesh.indexCount, GL_UNSIGNED_INT, nullptr, count);
        ++stats.drawCalls;
        stats.triangles += static_cast<std::int64_t>(mesh.indexCount / 3) * count;
        first = end;
    }
    gl_.BindVertexArray(0);
}

}  // namespace vorla

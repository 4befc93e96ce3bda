// SPDX-License-Identifier: MIT
// The interface over the 3D view: every shown image, panel and label of every canvas, in the draw
// order of the UI world, as quads: rounded rects, icons and distance-field glyphs each by a shader of
// their own, so the panels, which cover the most pixels, pay for neither a texture fetch nor an icon. Quads
// gather in runs of one kind; a quad that overlaps nothing of the run after it joins the run before, so a
// list of buttons with their labels costs two draws, not two per button. A change of clip rect (another
// canvas) starts new runs.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "backends/gl/font_atlas.h"
#include "backends/gl/gl_program.h"
#include "backends/gl/gl_renderer.h"
#include "backends/gl/quad_indices.h"
#include "backends/gl/text_layout.h"
#include "platform/ui/ui_rect.h"

namespace vorla {

class Engine;
class Appear;
class Canvas;
class Control;
class UiWorld;
class Image;
class Label;
class SceneObject;
class Viewport;
struct UiPlacement;

class UiPass {
public:
    static std::unique_ptr<UiPass> Create(const GlApi& gl, GlslDialect dialect, QuadIndices& quads,
                                          FontAtlas& atlas, std::string& error);

    void Draw(Engine& engine, int framebufferWidth, int framebufferHeight, FrameStats& stats);

    // Draws a 3D view in its place among the interface's draws: its rect and clip in framebuffer pixels.
    using ViewportDrawer = std::function<void(const Viewport&, const UiRect& rect, const UiRect& clip)>;
    void SetViewportDrawer(ViewportDrawer drawer) { viewportDrawer_ = std::move(drawer); }

private:
    struct Vertex {
        float x, y, u, v;
        std::uint8_t rgba[4];
        float shape[4];
        float mode;
    };
    // A label's layout at the origin of its rect, reused while its text and box stay the same.
    struct CachedText {
        std::string text;
        TextBox box;
        std::vector<GlyphQuad> quads;
        std::uint64_t usedIn = 0;
    };
    enum class Kind { Shape, Icon, Glyph };
    struct Run {
        Kind kind = Kind::Shape;
        UiRect bounds;  // of its quads
        std::vector<Vertex> vertices;
    };
    struct Placed {
        UiRect rect;       // framebuffer pixels
        float unitPixels;  // framebuffer pixels per canvas unit, the object's own scale included
    };

    // A scale about a centre and a fade, in screen units; Then puts another after it.
    struct Motion {
        float scale = 1, alpha = 1;
        Vec2 offset;  // screen point p goes to offset + scale * p
        Motion Then(float s, float a, Vec2 center) const {
            Motion m;
            m.scale = scale * s;
            m.alpha = alpha * a;
            m.offset = center * (1 - s) + offset * s;
            return m;
        }
        UiRect Apply(const UiRect& r) const {
            return {offset.x + r.x * scale, offset.y + r.y * scale, r.width * scale, r.height * scale};
        }
    };
    struct PressState {
        bool held = false;
        double releasedAt = -1;
        std::uint64_t lastFrame = 0;
    };
    struct AppearState {
        std::uint64_t lastFrame = 0;
        double since = 0;
    };

    UiPass(const GlApi& gl, GlProgram shapes, GlProgram icons, GlProgram glyphs, QuadIndices& quads,
           FontAtlas& atlas);
    void Visit(Engine& engine, const Canvas& canvas, SceneObject& object, const UiPlacement& placement);
    Motion MotionOf(const UiWorld& ui, const SceneObject& object);
    float PressScale(const UiWorld& ui, const Control& control, double now);
    void DrawImage(const Image& image, const Placed& at, Color tint, float cornerUnits);
    void DrawLabel(const Label& label, const Placed& at, Color tint, bool bold);
    void DrawViewport(const Viewport& viewport, const UiRect& rect);
    void DrawSymbol(std::string_view utf8, const UiRect& rect, Color color);
    void AddText(const std::vector<GlyphQuad>& quads, float dx, float dy, float pixelSize, Color color);
    void AddRoundRect(const UiRect& r, Color color, float radius, float ring = 0);
    void AddQuad(const UiRect& r, const float uv[4], Color color, const float shape[4], float mode);
    Run& RunFor(Kind kind, const UiRect& r);
    void SetClip(const UiRect& clip, FrameStats& stats);
    void Flush(FrameStats& stats);
    void UploadAtlas();
    void Prune();

    const GlApi& gl_;
    GlProgram shapes_;
    GlProgram icons_;
    GlProgram glyphs_;
    QuadIndices& quads_;
    FontAtlas& atlas_;
    TextLayout layout_;
    GlVertexArray vao_;
    GlBuffer vertices_;
    GlTexture texture_;
    int textureHeight_ = 0;
    std::vector<Run> runs_;  // the first runCount_ are in use; the rest keep their memory
    std::size_t runCount_ = 0;
    std::vector<Vertex> staging_;
    std::unordered_map<const Label*, CachedText> texts_;
    std::unordered_map<const Control*, PressState> presses_;
    std::unordered_map<const Appear*, AppearState> appears_;
    std::vector<GlyphQuad> symbolQuads_;
    std::uint64_t frame_ = 0;
    float toFramebuffer_[2] = {1, 1};  // screen units to framebuffer pixels
    FrameStats* stats_ = nullptr;      // of the frame being drawn
    UiRect clip_;
    bool clipSet_ = false;
    bool reducedMotion_ = false;  // of the frame being drawn
    ViewportDrawer viewportDrawer_;
};

}  // namespace vorla

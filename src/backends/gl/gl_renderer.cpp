// SPDX-License-Identifier: MIT
#include "backends/gl/gl_renderer.h"

#include <cstdio>
#include <cstring>

#include "backends/gl/floor_pass.h"
#include "backends/gl/font_atlas.h"
#include "backends/gl/gl_api.h"
#include "backends/gl/gl_shaders.h"
#include "backends/gl/preview_pass.h"
#include "backends/gl/quad_indices.h"
#include "backends/gl/render_view.h"
#include "backends/gl/shadow_pass.h"
#include "backends/gl/soft_pass.h"
#include "backends/gl/ui_pass.h"
#include "backends/gl/world_pass.h"
#include "platform/engine.h"
#include "platform/input.h"
#include "platform/time.h"

namespace vorla {

namespace {

// Three or four glyphs: small beside a menu frame, and the game's texts are ready within a second.
constexpr std::chrono::microseconds kGlyphBakingPerFrame{1500};

// Reads "OpenGL ES 3.2 Mesa ..." or "4.5 (Core Profile) Mesa ...".
bool ParseVersion(const std::string& text, bool& es, int& major, int& minor) {
    static constexpr const char* kEsPrefix = "OpenGL ES";
    es = text.rfind(kEsPrefix, 0) == 0;
    // Skips the prefix and then all that comes before the first digit: "OpenGL ES 3.2 Mesa" is
    // read from "3.2" and gives es, 3 and 2. Text without a digit leaves an empty string, and the
    // result is false.
    const char* digits = text.c_str() + (es ? std::strlen(kEsPrefix) : 0);
    while (*digits && (*digits < '0' || *digits > '9')) ++digits;
    return std::sscanf(digits, "%d.%d", &major, &minor) == 2;
}

}  // namespace

// Members are destroyed in reverse order, so `gl`, declared first, outlives everything that
// deletes GL names through it, and the atlas and the quads outlive the passes made with them. An
// Impl must stay where it was made, because the viewport drawer set in Build captures its address.
struct GlRenderer::Impl {
    GlApi gl;
    GlslDialect dialect = GlslDialect::Core330;
    std::string version;
    std::unique_ptr<FontAtlas> atlas;
    std::unique_ptr<QuadIndices> quads;
    std::unique_ptr<WorldPass> world;
    std::unique_ptr<ShadowPass> shadow;
    bool shadows = true;
    std::unique_ptr<SoftPass> soft;
    std::unique_ptr<UiPass> ui;
    std::unique_ptr<PreviewPass> preview;
    std::unique_ptr<FloorPass> floor;
    GlProgram sky;
    std::unique_ptr<GlVertexArray> emptyArray;  // core profiles draw nothing without a vertex array
    FrameStats stats;
    int width = 0, height = 0;  // of the last frame
    // These three describe the mesh of the last PrepareFloor: whether there is one, and the
    // transform count and frame number it was made at. RenderFloor compares them to decide whether
    // to rebuild.
    bool floorPrepared = false;
    std::uint32_t floorTransforms = 0;
    std::uint64_t floorFrame = 0;

    bool CheckContext(std::string& error);
    bool Build(const GlConfig& config, std::string& error);
    void BeginFrame(const RenderView& view, Color clear);
    void DrawSky(const RenderView& view);
};

// Needs the entry points loaded, and has to run before any shader is built, since it chooses the
// dialect.
bool GlRenderer::Impl::CheckContext(std::string& error) {
    const auto* text = reinterpret_cast<const char*>(gl.GetString(GL_VERSION));
    if (!text) {
        error = "no current OpenGL context";
        return false;
    }
    // Skips the seven characters of "OpenGL " where the driver gives them, so "4.5 (Core Profile)"
    // gains the word and "OpenGL ES 3.2" does not get it twice.
    version = std::string("OpenGL ") + (std::strncmp(text, "OpenGL", 6) == 0 ? text + 7 : text);
    bool es = false;
    int major = 0, minor = 0;
    const bool parsed = ParseVersion(text, es, major, minor);
    // Matters only for major version 3: a 3.2 context passes as ES and is refused as desktop GL,
    // while 4.0 passes either way.
    const int needMinor = es ? 0 : 3;
    if (!parsed || major < 3 || (major == 3 && minor < needMinor)) {
        error = "the game needs OpenGL 3.3 or OpenGL ES 3.0, and this context is " + version;
        return false;
    }
    dialect = es ? GlslDialect::Es300 : GlslDialect::Core330;
    return true;
}

bool GlRenderer::Impl::Build(const GlConfig& config, std::string& error) {
    std::string missing;
    if (!gl.Load(config.getProcAddress, missing)) {
        error = "the OpenGL driver lacks " + missing;
        return false;
    }
    if (!CheckContext(error)) return false;
    atlas = FontAtlas::Load(config.regularFont, config.boldFont, error);
    if (!atlas) return false;
    atlas->BakeText(config.bakeAtLoad);
    atlas->QueueText(config.bakeLater);
    quads = std::make_unique<QuadIndices>(gl);
    // From here each step runs only if the one before it produced its object, so `error` keeps the
    // first failure.
    world = WorldPass::Create(gl, dialect, error);
    if (world) shadow = std::make_unique<ShadowPass>(gl);
    if (shadow) soft = SoftPass::Create(gl, dialect, *quads, error);
    if (soft) ui = UiPass::Create(gl, dialect, *quads, *atlas, error);
    if (ui) preview = PreviewPass::Create(gl, dialect, error);
    // The drawer reads width, height and stats when it is called, in the middle of the UI pass, so
    // BeginFrame must have stored this frame's size by then.
    if (preview)
        ui->SetViewportDrawer([this](const Viewport& v, const UiRect& rect, const UiRect& clip) {
            preview->Draw(v, rect, clip, width, height, stats);
        });
    if (preview) floor = FloorPass::Create(gl, dialect, error);
    if (floor) sky = GlProgram::Build(gl, dialect, "sky", shaders::kSkyVertex, shaders::kSkyFragment, error);
    // The sky program is the chain's last link and stays empty if any earlier step failed, so this
    // one test covers them all.
    if (!sky.valid()) return false;
    emptyArray = std::make_unique<GlVertexArray>(gl);
    return true;
}

void GlRenderer::Impl::BeginFrame(const RenderView& view, Color clear) {
    width = view.width;
    height = view.height;
    gl.Viewport(0, 0, view.width, view.height);
    // These resets come before the clear because it obeys them: a scissor rectangle would limit it
    // to a part of the screen, and a depth mask left off would keep the old depths.
    gl.Disable(GL_SCISSOR_TEST);
    gl.Disable(GL_BLEND);
    gl.Disable(GL_POLYGON_OFFSET_FILL);
    gl.DepthMask(GL_TRUE);
    gl.ClearColor(clear.r, clear.g, clear.b, 1);
    gl.ClearDepthf(1);
    gl.Clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    gl.Enable(GL_DEPTH_TEST);
    gl.DepthFunc(GL_LEQUAL);
    gl.CullFace(GL_BACK);
    // Clockwise triangles count as front faces. This sets only the rule; culling itself is
    // switched on and off by the callers.
    gl.FrontFace(GL_CW);
}

// First, over the lower part of the screen: above it the sky is its top colour, which the clear gives
// for next to nothing, where a software rasteriser pays for every pixel a draw covers.
void GlRenderer::Impl::DrawSky(const RenderView& view) {
    // With the depth test and depth writes off, the strip changes colour only, and the world is
    // tested against the cleared depth of 1.
    gl.Disable(GL_DEPTH_TEST);
    gl.Disable(GL_BLEND);
    gl.DepthMask(GL_FALSE);
    gl.UseProgram(sky.id());
    SetViewUniforms(gl, sky, view);
    gl.BindVertexArray(emptyArray->id());
    // Four bands have five edges of two vertices, so 10 vertices make 8 triangles. The shader
    // derives the positions from gl_VertexID, so the array needs no attributes.
    gl.DrawArrays(GL_TRIANGLE_STRIP, 0, 2 * (shaders::kSkyBands + 1));
    ++stats.drawCalls;
    stats.triangles += 2 * shaders::kSkyBands;
    gl.Enable(GL_DEPTH_TEST);
    gl.DepthMask(GL_TRUE);
}

std::unique_ptr<GlRenderer> GlRenderer::Create(const GlConfig& config, std::string& error) {
    auto impl = std::make_unique<Impl>();
    // On failure the half-built Impl is destroyed on return, and its members delete the GL names
    // made so far.
    if (!impl->Build(config, error)) return nullptr;
    return std::unique_ptr<GlRenderer>(new GlRenderer(std::move(impl)));
}

GlRenderer::GlRenderer(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

// Defined here because unique_ptr needs the complete Impl to delete it.
GlRenderer::~GlRenderer() = default;

// Opaque meshes come first and write depth; the blended passes then test against that depth
// without writing it, and the interface goes over everything with no depth test.
void GlRenderer::Render(Engine& engine, int framebufferWidth, int framebufferHeight) {
    Impl& r = *impl_;
    // Ahead of the size test, so the queue keeps shrinking while the window is minimised.
    r.atlas->BakeQueued(kGlyphBakingPerFrame);
    if (framebufferWidth <= 0 || framebufferHeight <= 0) {  // a minimised window
        r.stats = {};
        return;
    }
    const GlApi& gl = r.gl;
    RenderView view = MakeView(engine, framebufferWidth, framebufferHeight);
    r.stats = {};
    // Gathers what the shadow pass and the world's draws below work from, so it precedes them all.
    r.world->Collect(engine, view, r.shadows);
    if (r.shadows) r.shadow->Draw(*r.world, view);
    r.BeginFrame(view, view.settings.skyTopColor);
    r.DrawSky(view);
    gl.Enable(GL_CULL_FACE);
    r.world->DrawUnshadowed(view, r.stats);
    r.world->DrawShadowed(view, r.stats);

    gl.Disable(GL_CULL_FACE);
    gl.Enable(GL_BLEND);
    // Alpha has its own factors so that an opaque pixel stays opaque: alpha 0.5 over 1 gives 0.5 +
    // 1 * 0.5 = 1, where the colour's factors would give 0.75.
    gl.BlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    // Opaque meshes still hide what lies behind them, but translucent surfaces and particles no
    // longer hide one another through the depth buffer.
    gl.DepthMask(GL_FALSE);
    gl.Enable(GL_POLYGON_OFFSET_FILL);
    // Negative values pull the shadow towards the eye, so it passes the depth test against the
    // surface it lies on.
    gl.PolygonOffset(-1, -2);
    // The runner's contact shadow stands in for the shadow map where there is none.
    if (view.hasCamera && !view.hasShadow) r.soft->DrawShadows(engine, view, r.stats);
    gl.Disable(GL_POLYGON_OFFSET_FILL);

    gl.Enable(GL_CULL_FACE);
    r.world->DrawTranslucent(view, r.stats);
    gl.Disable(GL_CULL_FACE);
    if (view.hasCamera) r.soft->DrawParticles(engine, view, r.stats);

    gl.Disable(GL_DEPTH_TEST);
    r.ui->Draw(engine, framebufferWidth, framebufferHeight, r.stats);
    gl.Disable(GL_BLEND);
    // The next frame's shadow pass runs before BeginFrame resets the mask, so it finds depth
    // writes on.
    gl.DepthMask(GL_TRUE);
    gl.BindVertexArray(0);
}

FrameStats GlRenderer::stats() const { return impl_->stats; }

void GlRenderer::SetShadows(bool on) { impl_->shadows = on; }

const std::string& GlRenderer::contextVersion() const { return impl_->version; }

bool GlRenderer::ReadPixels(int width, int height, std::vector<std::uint8_t>& rgbaTopDown) const {
    const GlApi& gl = impl_->gl;
    if (width <= 0 || height <= 0) return false;
    const std::size_t row = static_cast<std::size_t>(width) * 4;
    std::vector<std::uint8_t> bottomUp(row * static_cast<std::size_t>(height));
    // Drops errors left by earlier calls, so the test after the read speaks only for the calls
    // made here. If it fails, the caller's vector is left unchanged.
    while (gl.GetError() != GL_NO_ERROR) {
    }
    // Rows must be packed tightly to match `row`: with an alignment of 8, a width of 3 would take
    // 16 bytes a row instead of 12 and run past the buffer.
    gl.PixelStorei(GL_PACK_ALIGNMENT, 1);
    gl.ReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, bottomUp.data());
    if (gl.GetError() != GL_NO_ERROR) return false;
    rgbaTopDown.resize(bottomUp.size());
    // GL returns the bottom row first, so with a height of 3 the output rows 0, 1, 2 are taken
    // from rows 2, 1, 0.
    for (int y = 0; y < height; ++y)
        std::memcpy(&rgbaTopDown[static_cast<std::size_t>(y) * row],
                    &bottomUp[static_cast<std::size_t>(height - 1 - y) * row], row);
    // The window is opaque whatever alpha the blending left.
    for (std::size_t i = 3; i < rgbaTopDown.size(); i += 4) rgbaTopDown[i] = 255;
    return true;
}

void GlRenderer::PrepareFloor(Engine& engine) {
    Impl& r = *impl_;
    // Before any frame has been drawn there is no stored size, and the screen's stands in for it.
    int w = r.width > 0 ? r.width : Input::screenWidth();
    int h = r.height > 0 ? r.height : Input::screenHeight();
    const RenderView view = MakeView(engine, w, h);
    r.world->Collect(engine, view, /*shadows=*/false);
    r.floor->Prepare(*r.world, view);
    r.floorPrepared = true;
    r.floorTransforms = engine.transformChanges();
    r.floorFrame = Time::frameCount();
}

void GlRenderer::RenderFloor(Engine& engine, int framebufferWidth, int framebufferHeight) {
    Impl& r = *impl_;
    if (framebufferWidth <= 0 || framebufferHeight <= 0) {
        r.stats = {};
        return;
    }
    // Compared before the stored size is overwritten, and stored before PrepareFloor, which builds
    // its view from it.
    const bool sizeChanged = framebufferWidth != r.width || framebufferHeight != r.height;
    r.width = framebufferWidth;
    r.height = framebufferHeight;
    // Repeated calls within one game frame reuse the mesh as long as the size and the transform
    // count stay the same.
    if (!r.floorPrepared || sizeChanged || r.floorTransforms != engine.transformChanges() ||
        r.floorFrame != Time::frameCount())
        PrepareFloor(engine);
    const RenderView view = MakeView(engine, framebufferWidth, framebufferHeight);
    r.stats = {};
    // No sky is drawn here, so the clear colour is the whole background.
    r.BeginFrame(view, view.settings.fogColor);
    r.gl.Enable(GL_CULL_FACE);
    r.floor->Draw(r.stats);
    r.gl.Disable(GL_CULL_FACE);
    r.gl.BindVertexArray(0);
}

}  // namespace vorla

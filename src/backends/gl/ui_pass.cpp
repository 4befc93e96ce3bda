// SPDX-License-Identifier: MIT
#include "backends/gl/ui_pass.h"

#include <cmath>
#include <cstddef>
#include <iterator>

#include "backends/gl/gl_shaders.h"
#include "backends/gl/sprite_shapes.h"
#include "platform/engine.h"
#include "platform/input.h"
#include "platform/render/render_world.h"
#include "platform/time.h"
#include "platform/ui/appear.h"
#include "platform/ui/canvas.h"
#include "platform/ui/control.h"
#include "platform/ui/image.h"
#include "platform/ui/label.h"
#include "platform/ui/panel.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/ui_world.h"
#include "platform/ui/viewport.h"

namespace vorla {

namespace {

// Walks the shown interface objects each frame, turns their widgets into quads and draws them in
// batches under a scissor rect. Draw sets the per-frame state the other methods read; Visit places
// and tints one object and hands its widgets to the drawing methods, whose quads go through
// AddQuad into the runs kept by RunFor. Flush uploads and draws those runs, and has to happen
// before the clip changes or a viewport draws. Text layouts, press states and appear states
// outlive the frame, keyed by address and stamped with frame_ so that Prune can drop stale ones.
constexpr float kBoldFromSize = 56;  // canvas units: headings and big numbers are bold
// Both the number of frames between prunes and the age an entry must exceed, so an unused entry
// goes 601 to 1200 frames after its last use.
constexpr std::uint64_t kPruneEvery = 600;
constexpr float kFirstIconMode = 3;  // the interface's shader modes from here on are its icons
constexpr float kPressedScale = 0.92f;
constexpr float kSpringSeconds = 0.4f;

// Clamping first keeps the narrowing cast from wrapping; 0.5 becomes 127.5 and rounds to 128.
std::uint8_t Byte(float v) { return static_cast<std::uint8_t>(std::lround(Clamp01(v) * 255.0f)); }

Color Multiply(Color a, Color b) { return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a}; }

// Exact float comparison is enough here: a needless mismatch only costs a new layout.
bool SameBox(const TextBox& a, const TextBox& b) {
    return a.rect == b.rect && a.pixelSize == b.pixelSize && a.align == b.align && a.face == b.face;
}

// A pressed control darkens and one that cannot be used fades, as the player expects.
Color ControlTint(const UiWorld& ui, const SceneObject& object) {
    const Control* control = object.GetComponent<Control>();
    if (!control) return Color::White();
    if (!control->interactable) return {0.8f, 0.8f, 0.8f, 0.55f};
    if (ui.pressed() == control) return {0.8f, 0.8f, 0.8f, 1};
    return Color::White();
}

// Looks at the object and its direct parent only, so a label nested deeper in a control is not
// made bold by this.
bool UnderControl(const SceneObject& object) {
    return object.GetComponent<Control>() || (object.parent() && object.parent()->GetComponent<Control>());
}

}  // namespace

std::unique_ptr<UiPass> UiPass::Create(const GlApi& gl, GlslDialect dialect, QuadIndices& quads,
                                       FontAtlas& atlas, std::string& error) {
    GlProgram shapes = GlProgram::Build(gl, dialect, "interface shapes", shaders::kUiVertex,
                                        shaders::kUiShapeFragment, error);
    if (!shapes.valid()) return nullptr;
    GlProgram glyphs =
        GlProgram::Build(gl, dialect, "interface text", shaders::kUiVertex, shaders::kUiGlyphFragment, error);
    if (!glyphs.valid()) return nullptr;
    GlProgram icons =
        GlProgram::Build(gl, dialect, "interface icons", shaders::kUiVertex, shaders::kUiIconFragment, error);
    if (!icons.valid()) return nullptr;
    // The constructor is private, which rules out std::make_unique.
    return std::unique_ptr<UiPass>(
        new UiPass(gl, std::move(shapes), std::move(icons), std::move(glyphs), quads, atlas));
}

UiPass::UiPass(const GlApi& gl, GlProgram shapes, GlProgram icons, GlProgram glyphs, QuadIndices& quads,
               FontAtlas& atlas)
    : gl_(gl),
      shapes_(std::move(shapes)),
      icons_(std::move(icons)),
      glyphs_(std::move(glyphs)),
      quads_(quads),
      atlas_(atlas),
      vao_(gl),
      vertices_(gl),
      texture_(gl) {
    gl_.BindVertexArray(vao_.id());
    // The vertex array records the buffer bound at each VertexAttribPointer call, so this binding
    // must come first. Flush later replaces the storage of the same buffer object, which leaves
    // these attributes valid.
    gl_.BindBuffer(GL_ARRAY_BUFFER, vertices_.id());
    // With a buffer bound, GL takes the pointer argument as a byte offset into it.
    const auto at = [](std::size_t offset) { return reinterpret_cast<const void*>(offset); };
    gl_.EnableVertexAttribArray(0);
    gl_.VertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), at(offsetof(Vertex, x)));
    gl_.EnableVertexAttribArray(1);
    gl_.VertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), at(offsetof(Vertex, u)));
    gl_.EnableVertexAttribArray(2);
    // GL_TRUE maps the bytes 0 to 255 onto 0 to 1 for the shader.
    gl_.VertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(Vertex), at(offsetof(Vertex, rgba)));
    gl_.EnableVertexAttribArray(3);
    gl_.VertexAttribPointer(3, 4, GL_FLOAT, GL_FALSE, sizeof(Vertex), at(offsetof(Vertex, shape)));
    gl_.EnableVertexAttribArray(4);
    gl_.VertexAttribPointer(4, 1, GL_FLOAT, GL_FALSE, sizeof(Vertex), at(offsetof(Vertex, mode)));
    gl_.BindVertexArray(0);
}

void UiPass::Draw(Engine& engine, int framebufferWidth, int framebufferHeight, FrameStats& stats) {
    ++frame_;
    const int sw = Input::screenWidth(), sh = Input::screenHeight();
    // A 2560 pixel framebuffer on a 1280 unit wide screen gives 2; a screen without size falls
    // back to 1 instead of dividing by zero.
    toFramebuffer_[0] = sw > 0 ? static_cast<float>(framebufferWidth) / static_cast<float>(sw) : 1.0f;
    toFramebuffer_[1] = sh > 0 ? static_cast<float>(framebufferHeight) / static_cast<float>(sh) : 1.0f;
    runCount_ = 0;
    // Forces the first widget of the frame to set its clip, even one equal to the last clip of the
    // frame before.
    clipSet_ = false;
    stats_ = &stats;
    reducedMotion_ = engine.render().settings().reducedMotion;
    const auto width = static_cast<float>(framebufferWidth), height = static_cast<float>(framebufferHeight);
    // Uniforms belong to a program, so each one needs its own viewport size. glyphs_ comes last
    // and is therefore still in use when uAtlas is set after the loop.
    for (const GlProgram* program : {&shapes_, &icons_, &glyphs_}) {
        gl_.UseProgram(program->id());
        gl_.Uniform2f(program->Uniform("uViewport"), width, height);
    }
    gl_.Uniform1i(glyphs_.Uniform("uAtlas"), 0);
    gl_.Enable(GL_SCISSOR_TEST);
    engine.ui().ForEachShown([&](const Canvas& canvas, SceneObject& object, const UiPlacement& placement) {
        Visit(engine, canvas, object, placement);
    });
    // The last batch has no clip change after it to push it out, and it still needs the scissor
    // test.
    Flush(stats);
    gl_.Disable(GL_SCISSOR_TEST);
    if (frame_ % kPruneEvery == 0) Prune();
}

// The motion an object shows on top of its layout: the press of the control it belongs to and the
// coming in of the panel it lies on. Worked out in screen units about each one's centre.
UiPass::Motion UiPass::MotionOf(const UiWorld& ui, const SceneObject& object) {
    Motion m;
    // Leaving here also leaves the press and appear states unstamped for this frame.
    if (reducedMotion_) return m;
    const double now = Time::unscaledTime();
    bool pressSeen = false, appearSeen = false;
    // Climbs from the object to its canvas and takes only the nearest Control and the nearest
    // Appear. Inner motions are found first and Then puts the outer ones after them, so a button's
    // press also moves along with the panel coming in.
    for (const SceneObject* o = &object; o && !o->GetComponent<Canvas>(); o = o->parent()) {
        if (!pressSeen)
            if (const Control* control = o->GetComponent<Control>()) {
                pressSeen = true;
                const float s = PressScale(ui, *control, now);
                if (s != 1) m = m.Then(s, 1, o->GetComponent<RectTransform>()->screenRect().center());
            }
        if (!appearSeen)
            if (const Appear* appear = o->GetComponent<Appear>()) {
                appearSeen = true;
                AppearState& state = appears_[appear];
                // Not seen in the previous frame means newly shown, so the clock restarts: last
                // seen in frame 10, it restarts in frame 12 but not in 11. Further objects under
                // the same Appear find lastFrame equal to frame_ and share the start time.
                if (state.lastFrame + 1 < frame_) state.since = now;
                state.lastFrame = frame_;
                const float t = appear->seconds > 0
                                    ? Clamp01(static_cast<float>(now - state.since) / appear->seconds)
                                    : 1;
                // Fast at first, then settling: at t = 0.5 this is 0.875, so a fromScale of 0.8
                // shows at scale 0.975 and alpha 0.875.
                const float eased = 1 - (1 - t) * (1 - t) * (1 - t);
                if (t < 1)
                    m = m.Then(appear->fromScale + (1 - appear->fromScale) * eased, eased,
                               o->GetComponent<RectTransform>()->screenRect().center());
            }
    }
    return m;
}

// Down to kPressedScale while held, then back with a small overshoot that dies out.
float UiPass::PressScale(const UiWorld& ui, const Control& control, double now) {
    PressState& state = presses_[&control];
    state.lastFrame = frame_;
    const bool held = ui.pressed() == &control;
    // Several objects can ask about one control in a frame. The first call catches the release and
    // updates held, and later ones reuse the same releasedAt.
    if (state.held && !held) state.releasedAt = now;
    state.held = held;
    if (held) return kPressedScale;
    const auto t = static_cast<float>(now - state.releasedAt);
    // releasedAt stays at -1 until a first release, so a control never pressed does not spring.
    if (state.releasedAt < 0 || t > kSpringSeconds) return 1;
    // At t = 0 this equals kPressedScale, so letting go causes no jump. At 0.1 s it is about
    // 1.019, the overshoot, and by kSpringSeconds the swing is under 0.001, so the cut to 1 does
    // not show.
    return 1 - (1 - kPressedScale) * std::exp(-t * 14) * std::cos(t * 28);
}

void UiPass::Visit(Engine& engine, const Canvas& canvas, SceneObject& object, const UiPlacement& placement) {
    const auto toFramebuffer = [this](const UiRect& r) {
        return UiRect{r.x * toFramebuffer_[0], r.y * toFramebuffer_[1], r.width * toFramebuffer_[0],
                      r.height * toFramebuffer_[1]};
    };
    const Motion motion = MotionOf(engine.ui(), object);
    // The motion's centres are in screen units, so it has to be applied after the canvas mapping
    // and before the step to framebuffer pixels.
    const UiRect screen = motion.Apply(canvas.CanvasToScreen(placement.canvasRect()));
    // Font sizes and corner radii follow the vertical scale alone; fabs keeps them positive on a
    // flipped object.
    const Placed at{toFramebuffer(screen),
                    canvas.scale() * std::fabs(placement.space.scale.y) * toFramebuffer_[1] * motion.scale};
    if (at.rect.empty()) return;
    Color tint = ControlTint(engine.ui(), object);
    tint.a *= motion.alpha;
    bool clipped = false;
    for (const auto& component : object.components()) {
        const auto* widget = dynamic_cast<const Widget*>(component.get());
        if (!widget || !widget->shown()) continue;
        // The clip is set at the first shown widget, so an object with none cannot break the
        // batch.
        if (!clipped) {
            SetClip(toFramebuffer(canvas.clipRect()), *stats_);
            clipped = true;
        }
        // Panel is tested before Image because it is passed to DrawImage as one: tested the other
        // way round, it would be drawn as a plain image and lose its cornerRadius.
        if (const auto* label = dynamic_cast<const Label*>(widget)) {
            DrawLabel(*label, at, tint, label->fontSize >= kBoldFromSize || UnderControl(object));
        } else if (const auto* panel = dynamic_cast<const Panel*>(widget)) {
            DrawImage(*panel, at, tint, panel->cornerRadius);
        } else if (const auto* image = dynamic_cast<const Image*>(widget)) {
            DrawImage(*image, at, tint, 0);
        } else if (const auto* viewport = dynamic_cast<const Viewport*>(widget)) {
            DrawViewport(*viewport, at.rect);
        }
    }
    // The keyboard's control wears a ring a little outside it, over whatever it draws.
    const Control* control = object.GetComponent<Control>();
    if (control && control == engine.ui().focused()) {
        // A 100 by 40 control gives grow 7.2, so the ring's rect is 114.4 by 54.4 with corners of
        // 13.6 and a line of 4.32. Its colour follows the motion's fade but not the control's
        // tint.
        const float grow = 0.08f * std::fmin(at.rect.width, at.rect.height) + 4;
        const UiRect ring{at.rect.x - grow, at.rect.y - grow, at.rect.width + 2 * grow,
                          at.rect.height + 2 * grow};
        AddRoundRect(ring, Color{1, 1, 1, motion.alpha}, 0.25f * std::fmin(ring.width, ring.height),
                     grow * 0.6f);
    }
}

void UiPass::DrawImage(const Image& image, const Placed& at, Color tint, float cornerUnits) {
    const SpriteShape shape = ResolveSprite(image.sprite());
    const Color color = Multiply(Multiply(shape.color, image.color), tint);
    if (color.a <= 0) return;
    const UiRect& r = at.rect;
    const float shorter = std::fmin(r.width, r.height);
    switch (shape.kind) {
        case SpriteKind::Rect:
            AddRoundRect(r, color, cornerUnits * at.unitPixels);
            break;
        case SpriteKind::RoundRect:
            // The larger radius wins, so a panel can round the sprite's own corners further but
            // not sharpen them.
            AddRoundRect(r, color, std::fmax(cornerUnits * at.unitPixels, shape.corner * shorter));
            break;
        case SpriteKind::Frame:
            AddRoundRect(r, color, shape.corner * shorter, shorter * 0.1f);
            break;
        case SpriteKind::Disc:
            // Half the shorter side makes a circle only in a square rect; 80 by 40 gives a capsule
            // with ends of radius 20.
            AddRoundRect(r, color, shorter * 0.5f);
            break;
        case SpriteKind::Ring:
            AddRoundRect(r, color, shorter * 0.5f, shorter * 0.12f);
            break;
        case SpriteKind::Symbol:
            DrawSymbol(shape.symbol, r, color);
            break;
        case SpriteKind::Icon: {
            // Half the side of the largest centred square, which keeps icons undistorted in a long
            // rect. The uv runs from -side to side, in pixels from the centre.
            const float side = shorter * 0.5f;
            const UiRect square{r.center().x - side, r.center().y - side, 2 * side, 2 * side};
            const float uv[4] = {-side, -side, side, side};
            const float box[4] = {side, side, 0, 0};
            AddQuad(square, uv, color, box, static_cast<float>(kFirstIconMode + shape.icon));
            break;
        }
        case SpriteKind::Dots: {
            // Three dots that brighten in turn, so a wait looks alive.
            const float d = std::fmin(r.height, r.width / 4) * 0.3f;
            const float phase = Time::time() * 3.0f;
            for (int i = 0; i < 3; ++i) {
                const float cx = r.center().x + static_cast<float>(i - 1) * d * 1.8f;
                Color dot = color;
                // Alpha swings between 0.45 and 1 of the colour's own, each dot one radian behind
                // the one to its left.
                dot.a *= 0.45f + 0.55f * (0.5f + 0.5f * std::sin(phase - static_cast<float>(i)));
                AddRoundRect({cx - d * 0.5f, r.center().y - d * 0.5f, d, d}, dot, d * 0.5f);
            }
            break;
        }
    }
}

// What the interface drew so far goes first, so the view lies over it and under what comes after.
void UiPass::DrawViewport(const Viewport& viewport, const UiRect& rect) {
    // A view on a page sent aside costs nothing, not even a break in the batches around it.
    if (!viewportDrawer_ || Viewport::VisibleArea(rect, clip_).empty()) return;
    // Emptying the runs also stops RunFor from joining later quads to a run that lies under the
    // view.
    Flush(*stats_);
    viewportDrawer_(viewport, rect, clip_);
}

void UiPass::DrawSymbol(std::string_view utf8, const UiRect& rect, Color color) {
    const TextBox box{{0, 0, rect.width, rect.height}, rect.height * 0.8f, TextAlign::Center, FontFace::Bold};
    // Symbols are laid out anew on every draw, as only labels are cached; symbolQuads_ is a member
    // so that its memory is reused.
    layout_.Layout(atlas_, utf8, box, symbolQuads_);
    AddText(symbolQuads_, rect.x, rect.y, box.pixelSize, color);
}

void UiPass::DrawLabel(const Label& label, const Placed& at, Color tint, bool bold) {
    if (label.text().empty()) return;
    const Color color = Multiply(label.color, tint);
    const float pixelSize = label.fontSize * at.unitPixels;
    if (color.a <= 0 || pixelSize < 1) return;
    // The box sits at the origin and the position is added in AddText, so a label that only moves
    // keeps its layout. A change of scale alters the size, so a press or appear motion lays the
    // text out again while it runs.
    const TextBox box{{0, 0, at.rect.width, at.rect.height},
                      pixelSize,
                      label.alignment,
                      bold ? FontFace::Bold : FontFace::Regular};
    CachedText& cached = texts_[&label];
    // Comparing the contents also covers a new label at the address of a destroyed one. Colour is
    // left out because AddText applies it on each draw.
    if (cached.text != label.text() || !SameBox(cached.box, box)) {
        cached.text = label.text();
        cached.box = box;
        layout_.Layout(atlas_, cached.text, box, cached.quads);
    }
    cached.usedIn = frame_;
    AddText(cached.quads, at.rect.x, at.rect.y, pixelSize, color);
}

void UiPass::AddText(const std::vector<GlyphQuad>& quads, float dx, float dy, float pixelSize, Color color) {
    const float k = pixelSize / FontAtlas::kBasePixels;
    // Light text gets a thin dark outline; the field reaches kPadding base pixels out.
    const float luma = 0.3f * color.r + 0.59f * color.g + 0.11f * color.b;
    const bool outlined = luma > 0.6f;
    // Capped at 80% of the padding, since the field holds no distances beyond it.
    const float outline = std::fmin(pixelSize * 0.06f, FontAtlas::kPadding * k * 0.8f);
    // The first value is screen pixels per unit of sampled field: 255 / kFieldPerPixel gives base
    // pixels, and k scales them to the screen. The second is the sample value at the glyph's edge.
    const float shape[4] = {255.0f / FontAtlas::kFieldPerPixel * k, FontAtlas::kOnEdge / 255.0f, outline, 0};
    for (const GlyphQuad& q : quads) {
        const Glyph& g = *q.glyph;
        // Bottom and top are swapped because atlas rows run down while the screen's y runs up.
        // Coordinates are in texels, so quads already queued or cached stay right when the atlas
        // grows taller; Flush supplies its size.
        const float uv[4] = {static_cast<float>(g.ax), static_cast<float>(g.ay + g.height),
                             static_cast<float>(g.ax + g.width), static_cast<float>(g.ay)};
        AddQuad({q.x0 + dx, q.y0 + dy, q.x1 - q.x0, q.y1 - q.y0}, uv, color, shape, outlined ? 2.0f : 1.0f);
    }
}

void UiPass::AddRoundRect(const UiRect& r, Color color, float radius, float ring) {
    const float hw = r.width * 0.5f, hh = r.height * 0.5f;
    // Corner coordinates are pixel offsets from the centre, so a fragment knows its place relative
    // to the half sizes in shape.
    const float uv[4] = {-hw, -hh, hw, hh};
    // A radius above half the shorter side would make the corners overlap.
    const float shape[4] = {hw, hh, Clamp(radius, 0.0f, std::fmin(hw, hh)), ring};
    AddQuad(r, uv, color, shape, 0);
}

void UiPass::AddQuad(const UiRect& r, const float uv[4], Color color, const float shape[4], float mode) {
    Vertex v{};
    v.rgba[0] = Byte(color.r);
    v.rgba[1] = Byte(color.g);
    v.rgba[2] = Byte(color.b);
    v.rgba[3] = Byte(color.a);
    for (int i = 0; i < 4; ++i) v.shape[i] = shape[i];
    v.mode = mode;
    // Modes are whole numbers held in floats, so the limits lie halfway between them: 0 is a
    // shape, 1 and 2 are glyphs, 3 and up are icons.
    const Kind kind = mode < 0.5f ? Kind::Shape : mode < kFirstIconMode - 0.5f ? Kind::Glyph : Kind::Icon;
    std::vector<Vertex>& out = RunFor(kind, r).vertices;
    // Bit 0 picks right and bit 1 top, giving bottom left, bottom right, top left, top right. The
    // shared index buffer depends on this order and on four vertices per quad.
    for (int corner = 0; corner < 4; ++corner) {
        const bool right = corner & 1, top = corner & 2;
        v.x = right ? r.x + r.width : r.x;
        v.y = top ? r.y + r.height : r.y;
        v.u = right ? uv[2] : uv[0];
        v.v = top ? uv[3] : uv[1];
        out.push_back(v);
    }
}

void UiPass::SetClip(const UiRect& clip, FrameStats& stats) {
    if (clipSet_ && clip == clip_) return;
    // Must come before clip_ is overwritten, as Flush takes the scissor rect for the queued quads
    // from it.
    Flush(stats);
    clip_ = clip;
    clipSet_ = true;
}

// Finds the run for a quad, looking back two runs at most. For panel, label, panel, label, the
// second panel skips back over the glyph run if it clears its bounds, and the second label joins
// that glyph run: two runs in all. Bounds enclose the whole run, so a quad in a gap between its
// quads still counts as overlapping. The returned reference lasts only until the next call, which
// may reallocate runs_.
UiPass::Run& UiPass::RunFor(Kind kind, const UiRect& r) {
    const auto grow = [](Run& run, const UiRect& q) -> Run& {
        const Vec2 lo{std::fmin(run.bounds.x, q.x), std::fmin(run.bounds.y, q.y)};
        const Vec2 hi{std::fmax(run.bounds.x + run.bounds.width, q.x + q.width),
                      std::fmax(run.bounds.y + run.bounds.height, q.y + q.height)};
        run.bounds = UiRect::FromCorners(lo, hi);
        return run;
    };
    if (runCount_ > 0 && runs_[runCount_ - 1].kind == kind) return grow(runs_[runCount_ - 1], r);
    // Drawn before the last run instead of after it changes nothing where the two do not overlap.
    if (runCount_ > 1 && runs_[runCount_ - 2].kind == kind && !runs_[runCount_ - 1].bounds.Overlaps(r))
        return grow(runs_[runCount_ - 2], r);
    if (runCount_ == runs_.size()) runs_.emplace_back();
    Run& run = runs_[runCount_++];
    run.kind = kind;
    run.bounds = r;
    // Clearing keeps the capacity from earlier batches.
    run.vertices.clear();
    return run;
}

void UiPass::Flush(FrameStats& stats) {
    if (runCount_ == 0) return;
    staging_.clear();
    for (std::size_t i = 0; i < runCount_; ++i)
        staging_.insert(staging_.end(), runs_[i].vertices.begin(), runs_[i].vertices.end());
    // Layouts made since the last flush may have added glyphs to the atlas, and the texture needs
    // them before the draws below.
    UploadAtlas();
    // Rounded outward so that partly covered pixels stay: x 10.4 with width 20.2 becomes 10 to 31.
    const auto x0 = static_cast<GLint>(std::floor(clip_.x)), y0 = static_cast<GLint>(std::floor(clip_.y));
    const auto x1 = static_cast<GLint>(std::ceil(clip_.x + clip_.width));
    const auto y1 = static_cast<GLint>(std::ceil(clip_.y + clip_.height));
    gl_.Scissor(x0, y0, x1 - x0, y1 - y0);
    gl_.BindVertexArray(vao_.id());
    // Comes after the vertex array is bound, because the element buffer binding is part of its
    // state.
    quads_.Bind(staging_.size() / 4);
    gl_.BindBuffer(GL_ARRAY_BUFFER, vertices_.id());
    // New storage each time: the draws still queued keep theirs, so nothing waits for them.
    gl_.BufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(staging_.size() * sizeof(Vertex)),
                   staging_.data(), GL_STREAM_DRAW);
    std::size_t firstQuad = 0;
    for (std::size_t i = 0; i < runCount_; ++i) {
        const Run& run = runs_[i];
        const std::size_t quads = run.vertices.size() / 4;
        if (quads == 0) continue;
        const GlProgram& program = run.kind == Kind::Shape  ? shapes_
                                   : run.kind == Kind::Icon ? icons_
                                                            : glyphs_;
        gl_.UseProgram(program.id());
        if (run.kind == Kind::Glyph)
            gl_.Uniform2f(program.Uniform("uAtlasSize"), static_cast<float>(atlas_.width()),
                          static_cast<float>(atlas_.height()));
        // Runs lie back to back in the buffer and the indices count on through it, so starting at
        // the first quad's indices is enough to reach its vertices.
        const auto offset = static_cast<std::size_t>(QuadIndices::Count(firstQuad)) * sizeof(std::uint32_t);
        gl_.DrawElements(GL_TRIANGLES, QuadIndices::Count(quads), GL_UNSIGNED_INT,
                         reinterpret_cast<const void*>(offset));
        ++stats.drawCalls;
        stats.triangles += static_cast<std::int64_t>(quads * 2);
        firstQuad += quads;
    }
    runCount_ = 0;
}

void UiPass::UploadAtlas() {
    gl_.ActiveTexture(GL_TEXTURE0);
    gl_.BindTexture(GL_TEXTURE_2D, texture_.id());
    // Rows are one byte per texel and may have any width; GL's default alignment of 4 would skew
    // those not divisible by it.
    gl_.PixelStorei(GL_UNPACK_ALIGNMENT, 1);
    int first = 0, end = 0;
    // textureHeight_ starts at 0, so the first upload creates the texture here, and a taller atlas
    // later replaces it whole.
    if (textureHeight_ != atlas_.height()) {
        textureHeight_ = atlas_.height();
        // The result goes unused because the full upload carries every row; taking the rows keeps
        // them from being sent again next time.
        atlas_.TakeDirtyRows(first, end);
        gl_.TexImage2D(GL_TEXTURE_2D, 0, GL_R8, atlas_.width(), textureHeight_, 0, GL_RED, GL_UNSIGNED_BYTE,
                       atlas_.pixels());
        // The default minifying filter expects mipmaps, and without them the texture would be
        // incomplete.
        gl_.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        gl_.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        gl_.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        gl_.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    } else if (atlas_.TakeDirtyRows(first, end)) {
        // Sends only rows first up to, not including, end; the source pointer skips first * width
        // bytes, one per texel.
        gl_.TexSubImage2D(
            GL_TEXTURE_2D, 0, 0, first, atlas_.width(), end - first, GL_RED, GL_UNSIGNED_BYTE,
            atlas_.pixels() + static_cast<std::size_t>(first) * static_cast<std::size_t>(atlas_.width()));
    }
}

// The keys are compared as addresses and not followed, so entries of destroyed objects can wait
// here until they age out. Stamps never exceed frame_, so the unsigned subtraction does not wrap.
void UiPass::Prune() {
    for (auto it = texts_.begin(); it != texts_.end();)
        it = frame_ - it->second.usedIn > kPruneEvery ? texts_.erase(it) : std::next(it);
    for (auto it = presses_.begin(); it != presses_.end();)
        it = frame_ - it->second.lastFrame > kPruneEvery ? presses_.erase(it) : std::next(it);
    for (auto it = appears_.begin(); it != appears_.end();)
        it = frame_ - it->second.lastFrame > kPruneEvery ? appears_.erase(it) : std::next(it);
}

}  // namespace vorla

// SPDX-License-Identifier: MIT
// The GL renderer on a real context (Mesa, offscreen): what a player would see in the pixels, for
// both the desktop GL 3.3 core and the ES 3.0 shaders, the draw calls it costs, and its text layout.
#include <gtest/gtest.h>

#include <chrono>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "backends/gl/font_atlas.h"
#include "backends/gl/gl_renderer.h"
#include "backends/gl/text_layout.h"
#include "gl_offscreen.h"
#include "platform/animation/particle_system.h"
#include "platform/engine.h"
#include "platform/input.h"
#include "platform/physics/box_collider.h"
#include "platform/prefs.h"
#include "platform/render/camera.h"
#include "platform/render/light.h"
#include "platform/render/material.h"
#include "platform/render/mesh_builder.h"
#include "platform/render/render_world.h"
#include "platform/render/renderer.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/label.h"
#include "platform/ui/panel.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/ui_world.h"
#include "platform/ui/viewport.h"
#include "scenes/level_theme.h"
#include "scenes/scenes.h"
#include "ui/sliding_manager.h"
#include "ui/ui_manager.h"

// Mesa loads its drivers with dlopen, and the LeakSanitizer of this toolchain misreads the
// thread-local blocks that leaves and stops the program at exit; without reading thread-local memory,
// it takes one block of the loader's own for a leak. Everything the renderer allocates is still checked.
extern "C" const char* __lsan_default_options() { return "use_tls=0"; }
// The loader also keeps the message of a failed driver lookup (dlerror) until exit.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:add_to_global_resize\nleak:_dlerror_run\nleak:_dl_exception_create\n";
}

namespace vorla {
namespace {

constexpr int kWidth = 180, kHeight = 320;  // portrait, as the game; the canvas scales by 1/6
constexpr Color kSkyTop{0.1f, 0.3f, 0.9f, 1};
constexpr Color kSkyBottom{0.95f, 0.9f, 0.6f, 1};

struct Rgb {
    int r, g, b;
};

std::shared_ptr<Material> Paint(Color c) { return std::make_shared<Material>("Paint", c); }

class GlRendererTest : public testing::TestWithParam<GlFlavour> {
protected:
    void SetUp() override {
        Input::SetScreen(kWidth, kHeight, 160);
        std::string why;
        if (!GlOffscreen::Shared(GetParam(), kWidth, kHeight, why))
            GTEST_SKIP() << "no GL context here (" << why
                         << "); Mesa gives one with libegl-mesa0 and libgl1-mesa-dri";
        std::string error;
        renderer = GlRenderer::Create({.getProcAddress = &GlOffscreen::Loader}, error);
        ASSERT_TRUE(renderer) << error;
        RenderSettings& sky = engine.render().settings();
        sky.skyTopColor = kSkyTop;
        sky.skyBottomColor = kSkyBottom;
        sky.fogColor = kSkyBottom;
        sky.fogStart = 100;
        sky.fogEnd = 200;
        sky.ambientColor = {0.4f, 0.4f, 0.4f, 1};
        SceneObject& sun = engine.CreateObject("Sun");
        sun.transform().SetEulerAngles({30, 0, 0});  // down and away from the camera
        sun.AddComponent<Light>();
    }

    Camera& AddCamera(Vec3 position, Vec3 euler = {}) {
        SceneObject& o = engine.CreateObject("Main Camera");
        o.SetTag("MainCamera");
        o.transform().SetPosition(position);
        o.transform().SetEulerAngles(euler);
        return o.AddComponent<Camera>();
    }

    SceneObject& AddShape(const MeshDesc& mesh, Vec3 position, std::shared_ptr<Material> material) {
        SceneObject& o = engine.CreateObject("Shape");
        o.transform().SetPosition(position);
        o.AddComponent<Renderer>(std::move(material), mesh);
        return o;
    }

    SceneObject& AddCanvasChild(SceneObject& canvas, Vec2 position, Vec2 size) {
        SceneObject& o = engine.CreateObject("Widget", &canvas);
        o.AddComponent<RectTransform>(position, size);
        return o;
    }

    const std::vector<std::uint8_t>& Draw() {
        engine.Frame(1.0f / 60.0f);
        renderer->Render(engine, kWidth, kHeight);
        EXPECT_TRUE(renderer->ReadPixels(kWidth, kHeight, pixels));
        return pixels;
    }

    // x from the left, y from the top.
    Rgb At(int x, int y) const {
        const std::size_t i = (static_cast<std::size_t>(y) * kWidth + static_cast<std::size_t>(x)) * 4;
        return {pixels[i], pixels[i + 1], pixels[i + 2]};
    }
    Rgb AtWorld(Vec3 p) {
        const Vec3 s = engine.render().mainCamera()->WorldToScreenPoint(p);
        return At(static_cast<int>(s.x), kHeight - 1 - static_cast<int>(s.y));
    }

    Engine engine;
    std::unique_ptr<GlRenderer> renderer;
    std::vector<std::uint8_t> pixels;
};

TEST_P(GlRendererTest, ShowsTheWorldOnTheSkyWithTheInterfaceOnTop) {
    AddCamera({0, 0, -10});
    AddShape(MeshDesc::Box({2, 2, 2}), {}, Paint({0.9f, 0.1f, 0.1f, 1}));
    SceneObject& canvas = engine.CreateObject("Canvas");
    canvas.AddComponent<Canvas>();
    // A green card near the top left: 100 x 50 pixels with corners of 10.
    Panel& card =
        AddCanvasChild(canvas, {-200, 700}, {600, 300}).AddComponent<Panel>(Color{0.1f, 0.8f, 0.2f, 1});
    card.cornerRadius = 60;
    // Dark text near the bottom, accents and all, in a rect 150 x 33 pixels from (15, 27) up.
    Label& label = AddCanvasChild(canvas, {0, -700}, {900, 200}).AddComponent<Label>("Año ¿Sí? ñandú");
    label.color = {0.05f, 0.05f, 0.1f, 1};
    label.fontSize = 96;

    const std::vector<std::uint8_t>& image = Draw();
    ASSERT_EQ(image.size(), static_cast<std::size_t>(kWidth * kHeight * 4));

    const Rgb box = At(kWidth / 2, kHeight / 2);
    EXPECT_GT(box.r, 180);
    EXPECT_LT(box.g, 90);
    EXPECT_LT(box.b, 90);
    const Rgb top = At(kWidth / 2, 1), bottom = At(kWidth / 2, kHeight - 2);
    EXPECT_GT(top.b, top.r + 100) << "the sky is blue at the top";
    EXPECT_GT(bottom.r, 200) << "and pale at the bottom";
    EXPECT_GT(bottom.g, 190);

    const Rgb cardCentre = At(57, 43), cardCorner = At(7, 19);
    EXPECT_GT(cardCentre.g, 150);
    EXPECT_LT(cardCentre.r, 80);
    EXPECT_LT(cardCorner.g, cardCentre.g - 60) << "the card's corner is rounded off";
    EXPECT_GT(cardCorner.b, cardCorner.g) << "and shows the sky";

    int ink = 0, strayInk = 0;
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            const Rgb p = At(x, y);
            if (p.r + p.g + p.b > 250) continue;
            const bool inLabel = x >= 15 && x < 165 && y >= kHeight - 60 && y < kHeight - 27;
            (inLabel ? ink : strayInk)++;
        }
    EXPECT_GT(ink, 60) << "the text shows inside its rect";
    EXPECT_LT(strayInk, 3) << "and nowhere else";
}

TEST_P(GlRendererTest, DrawsEachShapeOnceWhateverItsSizeAndMaterial) {
    renderer->SetShadows(false);  // which shapes a shadow reaches splits their draws
    AddCamera({0, 0, -30});
    Draw();
    const FrameStats empty = renderer->stats();  // the sky
    std::vector<std::shared_ptr<Material>> materials;
    for (int i = 0; i < 8; ++i) materials.push_back(Paint({0.1f * static_cast<float>(i), 0.5f, 0.2f, 1}));
    const MeshDesc boxes[] = {MeshDesc::Box({1, 1, 1}), MeshDesc::Box({0.5f, 1.2f, 0.8f}).At({0, 0.6f, 0}),
                              MeshDesc::Box({1.2f, 0.4f, 1})};
    const MeshDesc balls[] = {MeshDesc::Sphere(1, 8, 4), MeshDesc::Sphere(0.7f, 8, 4)};
    for (int i = 0; i < 48; ++i) {
        const Vec3 at{static_cast<float>(i % 8) * 1.5f - 5, static_cast<float>(i / 8) * 1.5f - 4, 0};
        const auto k = static_cast<std::size_t>(i);
        AddShape(boxes[k % 3], at, materials[k % materials.size()]);
        if (i % 4 == 0) AddShape(balls[k / 4 % 2], at + Vec3{0, 0, -1}, materials[k / 4 % 8]);
    }
    AddShape(boxes[0], {0, 0, -40}, materials[0]);  // behind the camera: not drawn
    Draw();
    const FrameStats stats = renderer->stats();
    EXPECT_EQ(stats.drawCalls - empty.drawCalls, 2) << "one for the boxes, one for the balls";
    EXPECT_EQ(stats.triangles - empty.triangles,
              48 * 12 + 12 * static_cast<std::int64_t>(BuildMesh(balls[0]).triangleCount()));
}

TEST_P(GlRendererTest, FadesByHeightShadowsThePlayerAndShowsParticles) {
    renderer->SetShadows(false);  // the runner's contact shadow on its own
    AddCamera({0, 4, -12}, {15, 0, 0});
    // A pillar in front of the ground whose white top fades to blue below y = 1.
    auto rock = std::make_shared<Material>("Rock", Color::White(), "Rock");
    rock->SetColor("_BottomColor", {0.1f, 0.2f, 1, 1});
    rock->SetFloat("_StartY", 1);
    rock->SetFloat("_EndY", -1);
    AddShape(MeshDesc::Box({1, 6, 1}), {-1.5f, 1, -4}, rock);
    // A runner on a grey ground, and the same ground with nobody on it.
    SceneObject& ground = AddShape(MeshDesc::Box({12, 1, 6}), {0, -0.5f, 0}, Paint({0.7f, 0.7f, 0.7f, 1}));
    BoxCollider& floor = ground.AddComponent<BoxCollider>();
    floor.size = {12, 1, 6};
    SceneObject& runner = AddShape(MeshDesc::Capsule(0.8f, 1.6f), {1, 0, 0}, Paint({1, 1, 0, 1}));
    runner.GetComponent<Renderer>()->SetMesh(MeshDesc::Capsule(0.8f, 1.6f).At({0, 2.5f, 0}));
    runner.SetTag("Player");
    // And one at the ground's far edge, whose shadow must not hang over it into the sky.
    SceneObject& edgeRunner =
        AddShape(MeshDesc::Capsule(1.6f, 1.6f).At({0, 2.5f, 0}), {4, 0, 2.9f}, Paint({1, 1, 0, 1}));
    edgeRunner.SetTag("Player");
    // A cloud of big white particles hanging at the right.
    SceneObject& puff = engine.CreateObject("Puff");
    puff.transform().SetPosition({2.5f, 3, 2});
    ParticleSystem& particles = puff.AddComponent<ParticleSystem>();
    particles.startSpeed = 0;
    particles.startSize = 2;
    particles.burstCount = 20;
    particles.rateOverTime = 0;
    particles.startColor = particles.endColor = {1, 1, 1, 1};

    Draw();
    const Rgb high = AtWorld({-1.5f, 3.5f, -4.5f}), low = AtWorld({-1.5f, -1.5f, -4.5f});
    EXPECT_GT(high.r, 200) << "white above the fade";
    EXPECT_GT(low.b, low.r + 60) << "blue below it";
    const Rgb shaded = AtWorld({1, 0, 0}), open = AtWorld({-1, 0, 1});
    EXPECT_LT(shaded.r + 40, open.r) << "the ground under the runner is darker";
    const Rgb pastEdge = AtWorld({4, 0, 3.3f}), sky = AtWorld({-0.5f, 0, 3.3f});
    EXPECT_NEAR(pastEdge.r, sky.r, 6) << "past the edge the sky shows as it is";
    const Rgb puffCentre = AtWorld({2.5f, 3, 2});
    EXPECT_GT(puffCentre.r + puffCentre.g + puffCentre.b, 3 * 235) << "the particles show white";
}

// A block over the ground casts its shadow along the sun onto it, and onto nothing off the sun's path;
// the shadow follows the block, leaving nothing where it was; with the shadow map off the ground is lit.
TEST_P(GlRendererTest, BlocksCastShadowsAlongTheSun) {
    AddCamera({0, 6, -12}, {25, 0, 0});
    engine.FindObject("Sun")->transform().SetEulerAngles({60, 0, 0});  // down and away, along +z
    AddShape(MeshDesc::Box({16, 1, 14}), {0, -0.5f, 2}, Paint({0.8f, 0.8f, 0.8f, 1}));
    SceneObject& block = AddShape(MeshDesc::Box({1.5f, 1.5f, 1.5f}), {0, 3, 0}, Paint({0.9f, 0.2f, 0.2f, 1}));
    const float along = 3 / std::tan(60 * kDegToRad);  // from under the block to its shadow
    const Vec3 inShadow{0, 0, along}, beside{3, 0, along};
    Draw();
    const Rgb shaded = AtWorld(inShadow), lit = AtWorld(beside);
    EXPECT_LT(shaded.r + 60, lit.r) << "the shadow falls on the ground";
    // Two blocks that stay put hold the map's fit, so the moving one's texels change.
    for (const float x : {-6.5f, 6.5f})
        AddShape(MeshDesc::Box({1, 1, 1}), {x, 3, 0}, Paint({0.9f, 0.2f, 0.2f, 1}));
    Draw();
    block.transform().SetPosition({3, 3, 0});
    Draw();
    EXPECT_NEAR(AtWorld(inShadow).r, lit.r, 3) << "where the shadow was is lit again";
    EXPECT_NEAR(AtWorld(beside).r, shaded.r, 3) << "and the shadow moved with the block";
    block.transform().SetPosition({0, 3, 0});
    Draw();
    renderer->SetShadows(false);
    Draw();
    EXPECT_GT(AtWorld(inShadow).r, shaded.r + 60) << "and the shadow map is what draws it";
    EXPECT_NEAR(AtWorld(beside).r, lit.r, 3);
}

// A block wears a cap with its own outline, as the path's do. What stands on the cap shades only the
// cap; what stands beside the block, higher than it, shades the block's side that faces the sun.
TEST_P(GlRendererTest, ACasterBesideACappedBlockShadesItsSide) {
    AddCamera({0, 2, -10}, {10, 0, 0});
    engine.FindObject("Sun")->transform().SetEulerAngles({60, 0, 0});  // down and away, along +z
    AddShape(MeshDesc::Box({2, 2, 2}), {0, 0, 0}, Paint({0.8f, 0.8f, 0.8f, 1}));
    AddShape(MeshDesc::Box({2, 0.2f, 2}), {0, 1.1f, 0}, Paint({0.3f, 0.8f, 0.3f, 1}));
    AddShape(MeshDesc::Box({0.6f, 0.6f, 0.6f}), {0, 1.5f, 0}, Paint({0.9f, 0.2f, 0.2f, 1}));  // on the cap
    AddShape(MeshDesc::Box({1, 1, 0.4f}), {0, 2, -2.5f}, Paint({0.2f, 0.2f, 0.9f, 1}));       // beside it
    // The shadow of the one beside drops tan(60°) for each unit it travels along +z.
    const Vec3 onSide{0, 2 - 1.5f * std::tan(60 * kDegToRad), -1.01f}, besideIt{0.8f, 0.8f, -1.01f};
    Draw();
    const Rgb shaded = AtWorld(onSide), lit = AtWorld(besideIt);
    EXPECT_LT(shaded.r + 60, lit.r) << "the side facing the sun takes the shadow";
    renderer->SetShadows(false);
    Draw();
    EXPECT_NEAR(AtWorld(onSide).r, lit.r, 3) << "and the side is lit alike without the shadow map";
}

// The keyboard's control wears a ring just outside its rect; the others do not.
TEST_P(GlRendererTest, TheFocusedControlWearsARing) {
    AddCamera({0, 0, -10});
    SceneObject& canvas = engine.CreateObject("Canvas");
    canvas.AddComponent<Canvas>();
    SceneObject& left = AddCanvasChild(canvas, {-250, 0}, {300, 200});
    left.AddComponent<Image>("", Color{0.1f, 0.2f, 0.6f, 1});
    Button& focused = left.AddComponent<Button>();
    SceneObject& right = AddCanvasChild(canvas, {250, 0}, {300, 200});
    right.AddComponent<Image>("", Color{0.1f, 0.2f, 0.6f, 1});
    right.AddComponent<Button>();
    engine.ui().SetFocus(&focused);
    Draw();
    // 1080 canvas units across kWidth pixels: a few pixels left of each button, where a ring would be.
    const float unit = static_cast<float>(kWidth) / 1080;
    const int y = kHeight / 2;
    const Rgb ringed = At(static_cast<int>((540 - 400) * unit) - 5, y);
    const Rgb plain = At(static_cast<int>((540 + 100) * unit) - 5, y);
    EXPECT_GT(ringed.r + ringed.g + ringed.b, 3 * 200) << "a light ring";
    EXPECT_LT(plain.r + plain.g + plain.b, ringed.r + ringed.g + ringed.b - 150);
}

// A viewport shows its stage over its own sky inside its rect, and only where the rect lies within
// its canvas's clip; a hidden part of the stage stays unseen.
TEST_P(GlRendererTest, AViewportDrawsItsStageOnlyInsideItsClip) {
    SceneObject& stage = engine.CreateTemplate("Stage");
    SceneObject& eye = engine.CreateObject("StageCamera", &stage);
    eye.transform().SetPosition({0, 0, -10});
    eye.AddComponent<Camera>();
    SceneObject& box = engine.CreateObject("Box", &stage);
    box.AddComponent<Renderer>(Paint({0.9f, 0.1f, 0.1f, 1}), MeshDesc::Box({2, 2, 2}));
    SceneObject& hidden = engine.CreateObject("Hidden", &stage);
    hidden.transform().SetPosition({0, 0, -2});
    hidden.AddComponent<Renderer>(Paint({0.1f, 0.9f, 0.1f, 1}), MeshDesc::Box({3, 3, 1}));
    hidden.SetActive(false);

    // A square canvas in the portrait window: its clip runs from 70 to 250 pixels up. The viewport,
    // 100 pixels square, straddles the clip's top edge at 250.
    SceneObject& canvas = engine.CreateObject("Canvas");
    canvas.AddComponent<Canvas>().referenceResolution = {1080, 1080};
    Viewport& view = AddCanvasChild(canvas, {0, 540}, {600, 600}).AddComponent<Viewport>();
    view.stage = &stage;
    view.camera = eye.GetComponent<Camera>();
    view.sky.skyTopColor = view.sky.skyBottomColor = {0.8f, 0.1f, 0.8f, 1};
    Draw();

    const auto up = [](int y) { return kHeight - 1 - y; };
    const Rgb boxInside = At(90, up(240)), boxClipped = At(90, up(262));
    EXPECT_GT(boxInside.r, 150) << "the stage's box shows";
    EXPECT_LT(boxInside.g, 80) << "in front of the hidden part, which is not drawn";
    EXPECT_LT(boxClipped.r, boxClipped.b) << "the part of the view outside the clip shows the world's sky";
    const Rgb skyInside = At(45, up(205)), beside = At(30, up(205));
    EXPECT_GT(skyInside.r, 150);
    EXPECT_LT(skyInside.g, 60) << "the view's own sky fills its rect";
    EXPECT_GT(beside.b, beside.r + 60) << "and the world's sky lies beside it";
}

// The menu's card of each level shows that level's look: its path tops, nearer in colour to its own
// palette than to any other level's, and its red turn block.
TEST_P(GlRendererTest, ALevelCardPreviewShowsItsLevelsPath) {
    RegisterScenes();
    engine.prefs().SetInt(UIManager::INSTRUCTIONS_SHOWN_PPK, 999);
    engine.LoadSceneNow("Main");
    Draw();
    SlidingManager& pages = *engine.FindObject("SlidingManager")->GetComponent<SlidingManager>();
    const std::function<void()> open[] = {[&] { pages.openLevelOne(); }, [&] { pages.openLevelTwo(); },
                                          [&] { pages.openLevelThree(); }, [&] { pages.openLevelFour(); }};
    const char* const names[] = {"levelOne", "levelTwo", "levelThree", "levelFour"};
    // A colour's shares of red and green: shading scales it and keeps them, roughly.
    const auto shares = [](float r, float g, float b) {
        const float sum = std::fmax(r + g + b, 1e-3f);
        return Vec2{r / sum, g / sum};
    };
    for (int level = 0; level < 4; ++level) {
        SCOPED_TRACE(names[level]);
        open[level]();
        for (int i = 0; i < 30; ++i) Draw();
        const Viewport& view =
            *engine.FindObject(std::string(names[level]) + "PreviewView")->GetComponent<Viewport>();
        const UiRect r = view.screenRect();
        const Mat4 viewProj = view.ViewProjection(r.width / r.height);
        const auto seen = [&](Vec3 world) {
            float clip[4];
            viewProj.TransformHomogeneous(world, clip);
            const float x = r.x + (clip[0] / clip[3] * 0.5f + 0.5f) * r.width;
            const float y = r.y + (clip[1] / clip[3] * 0.5f + 0.5f) * r.height;
            const Rgb p = At(static_cast<int>(x), kHeight - 1 - static_cast<int>(y));
            return shares(static_cast<float>(p.r), static_cast<float>(p.g), static_cast<float>(p.b));
        };
        const Vec2 top = seen({0, 2.1f, -3});  // the middle block of the first run
        const auto away = [&](int theme) {
            const Color c = LevelThemes()[theme].groundTop;
            const Vec2 s = shares(c.r, c.g, c.b);
            return std::hypot(top.x - s.x, top.y - s.y);
        };
        int nearest = 0;
        for (int other = 1; other < 4; ++other)
            if (away(other) < away(nearest)) nearest = other;
        EXPECT_EQ(nearest, level) << "the path's top in the level's own colour";
        EXPECT_GT(seen({0, 2, 3}).x, 0.6f) << "the turn block is red";
    }
}

TEST_P(GlRendererTest, TheFloorDrawsTheSameWorldInOneCall) {
    AddCamera({0, 0, -10});
    for (int i = 0; i < 10; ++i)
        AddShape(MeshDesc::BevelBox({2, 2, 2}, 0.2f), {static_cast<float>(i) * 3, 0, 0},
                 Paint({0.9f, 0.1f, 0.1f, 1}));
    engine.Frame(1.0f / 60.0f);
    renderer->RenderFloor(engine, kWidth, kHeight);
    ASSERT_TRUE(renderer->ReadPixels(kWidth, kHeight, pixels));
    EXPECT_EQ(renderer->stats().drawCalls, 1);
    const Rgb box = At(kWidth / 2, kHeight / 2);
    EXPECT_GT(box.r, 150);
    EXPECT_LT(box.g, 90);
}

TEST_P(GlRendererTest, AMissingFontNamesItsPackage) {
    std::string error;
    GlConfig config{.getProcAddress = &GlOffscreen::Loader};
    config.boldFont = "/nowhere/DejaVuSans-Bold.ttf";
    EXPECT_FALSE(GlRenderer::Create(config, error));
    EXPECT_NE(error.find("/nowhere/DejaVuSans-Bold.ttf"), std::string::npos) << error;
    EXPECT_NE(error.find("fonts-dejavu-core"), std::string::npos) << error;
}

INSTANTIATE_TEST_SUITE_P(BothDialects, GlRendererTest, testing::Values(GlFlavour::Core33, GlFlavour::Es30),
                         [](const testing::TestParamInfo<GlFlavour>& info) {
                             return info.param == GlFlavour::Core33 ? std::string("Core33")
                                                                    : std::string("Es30");
                         });

// ---- Text layout, on the CPU ---------------------------------------------------------------------

class TextLayoutTest : public testing::Test {
protected:
    void SetUp() override {
        std::string error;
        atlas = FontAtlas::Load(GlConfig{}.regularFont, GlConfig{}.boldFont, error);
        ASSERT_TRUE(atlas) << error;
    }
    std::vector<GlyphQuad> Lay(std::string_view text, TextAlign align, float width = 400) {
        std::vector<GlyphQuad> quads;
        layout.Layout(*atlas, text, {{100, 50, width, 200}, 20, align, FontFace::Regular}, quads);
        return quads;
    }

    std::unique_ptr<FontAtlas> atlas;
    TextLayout layout;
};

TEST_F(TextLayoutTest, AlignsTheBlockInItsRect) {
    // The quads carry the field's margin, kPadding base pixels, half a pixel per base pixel here.
    const float margin = FontAtlas::kPadding * 20 / FontAtlas::kBasePixels + 1;
    for (const TextAlign align : {TextAlign::TopLeft, TextAlign::Center, TextAlign::BottomRight}) {
        const std::vector<GlyphQuad> quads = Lay("Mañana", align);
        ASSERT_EQ(quads.size(), 6u);
        float x0 = 1e9f, x1 = -1e9f, y0 = 1e9f, y1 = -1e9f;
        for (const GlyphQuad& q : quads) {
            x0 = std::min(x0, q.x0), x1 = std::max(x1, q.x1), y0 = std::min(y0, q.y0),
            y1 = std::max(y1, q.y1);
        }
        if (align == TextAlign::TopLeft) {
            EXPECT_NEAR(x0, 100, margin);
            EXPECT_NEAR(y1, 250, margin + 3);  // the top of the line, accents included
        } else if (align == TextAlign::Center) {
            EXPECT_NEAR((x0 + x1) / 2, 300, 1.5f);
            EXPECT_NEAR((y0 + y1) / 2, 150, 4);
        } else {
            EXPECT_NEAR(x1, 500, margin);
            EXPECT_NEAR(y0, 50, margin + 1);
        }
    }
}

TEST_F(TextLayoutTest, BreaksLinesBeforeTheWordThatOverflows) {
    const std::vector<GlyphQuad> quads = Lay("uno dos tres cuatro\ncinco", TextAlign::TopLeft, 90);
    std::vector<float> baselines;
    for (const GlyphQuad& q : quads) {
        EXPECT_LT(q.x1, 100 + 90 + 3) << "inside the width, give or take the field's margin";
        if (std::none_of(baselines.begin(), baselines.end(), [&](float b) { return std::abs(b - q.y0) < 6; }))
            baselines.push_back(q.y0);
    }
    EXPECT_EQ(quads.size(), 21u) << "every letter is there; blanks draw nothing";
    EXPECT_GE(baselines.size(), 4u) << "wrapped at words and at the line break";
}

// What was baked at load lays out later without touching the atlas; anything else still bakes.
TEST_F(TextLayoutTest, TextBakedAtLoadNeedsNoBakingLater) {
    atlas->BakeText("0123456789:ñ");
    int first = 0, end = 0;
    ASSERT_TRUE(atlas->TakeDirtyRows(first, end));
    std::vector<GlyphQuad> quads;
    for (const FontFace face : {FontFace::Regular, FontFace::Bold})
        layout.Layout(*atlas, "12:30 ñ 987", {{0, 0, 400, 100}, 20, TextAlign::Center, face}, quads);
    EXPECT_FALSE(atlas->TakeDirtyRows(first, end));
    Lay("Q", TextAlign::Center);
    EXPECT_TRUE(atlas->TakeDirtyRows(first, end));
}

// Queued text bakes a glyph or more per call, skipping what is already there, and then lays out without
// touching the atlas; a glyph asked for before its turn bakes at once and is not baked twice.
TEST_F(TextLayoutTest, QueuedTextBakesInSlicesAndThenNeedsNoBaking) {
    atlas->BakeText("a");
    atlas->QueueText("a¿b\u21C8b");
    int first = 0, end = 0;
    atlas->TakeDirtyRows(first, end);
    Lay("\u21C8", TextAlign::Center);
    EXPECT_TRUE(atlas->TakeDirtyRows(first, end));
    int slices = 0;
    for (bool more = true; more;) {
        more = atlas->BakeQueued(std::chrono::microseconds(0));
        slices += atlas->TakeDirtyRows(first, end) ? 1 : 0;
    }
    EXPECT_EQ(slices, 5)
        << "a glyph a call, for each not yet baked: ¿ and b in both faces, the arrow in bold";
    std::vector<GlyphQuad> quads;
    for (const FontFace face : {FontFace::Regular, FontFace::Bold})
        layout.Layout(*atlas, "¿ab\u21C8", {{0, 0, 400, 100}, 20, TextAlign::Center, face}, quads);
    EXPECT_FALSE(atlas->TakeDirtyRows(first, end));
    EXPECT_FALSE(atlas->BakeQueued(std::chrono::microseconds(0))) << "an empty queue bakes nothing";
    EXPECT_FALSE(atlas->TakeDirtyRows(first, end));
}

TEST(Utf8, DecodesAccentsAndReplacesWhatIsMalformed) {
    struct Case {
        std::string text;
        std::vector<char32_t> codepoints;
    };
    const Case cases[] = {
        {"ñá¿", {0xF1, 0xE1, 0xBF}},
        {"a\xC3", {'a', 0xFFFD}},                    // cut short
        {"\xC0\xAF", {0xFFFD, 0xFFFD}},              // overlong
        {"\xE2\x9C\x94!", {0x2714, '!'}},            // three bytes
        {"\xED\xA0\x80", {0xFFFD, 0xFFFD, 0xFFFD}},  // a surrogate
    };
    std::vector<char32_t> out;
    for (const Case& c : cases) {
        DecodeUtf8(c.text, out);
        EXPECT_EQ(out, c.codepoints) << c.text;
    }
}

}  // namespace
}  // namespace vorla

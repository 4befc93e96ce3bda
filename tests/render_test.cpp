// SPDX-License-Identifier: MIT
// Render data as the game and the backend see it: viewport mapping, "became visible", world bounds,
// materials and the tessellated meshes.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "platform/engine.h"
#include "platform/input.h"
#include "platform/render/camera.h"
#include "platform/render/mesh_builder.h"
#include "platform/render/mesh_holder.h"
#include "platform/render/render_world.h"
#include "platform/render/renderer.h"

namespace vorla {
namespace {

// Checks render data by numbers alone: tests build objects in an Engine, read back viewport
// points, bounds, materials or mesh triangles, and compare them with values worked out by hand.
// The camera and visibility tests share a fixture holding one engine and a tagged camera on a
// portrait screen. Visibility is settled inside a frame, so those tests move or hide objects
// first, run one frame, then read the listeners. Bounds and materials are read straight from the
// objects with no frame run. The mesh tests need no engine, as they tessellate a description and
// measure the triangles.
constexpr float kStep = 1.0f / 60.0f;

// Compares axis by axis with an absolute tolerance, so a failure shows which component is off, and
// the label tells which table row it came from. The checks do not stop the test, so the remaining
// rows still run.
void ExpectNear(Vec3 actual, Vec3 expected, float tolerance, const char* what) {
    EXPECT_NEAR(actual.x, expected.x, tolerance) << what;
    EXPECT_NEAR(actual.y, expected.y, tolerance) << what;
    EXPECT_NEAR(actual.z, expected.z, tolerance) << what;
}

// Gives each test a fresh engine with a camera left at its default place, looking along +z. The
// expected values below are worked out for that pose and a 60 degree vertical view.
class CameraFixture : public testing::Test {
protected:
    CameraFixture() {
        // The right edge cases compute with this same 540 by 960, an aspect of 0.5625, so the two
        // have to change together.
        Input::SetScreen(540, 960, 160);
        SceneObject& o = engine.CreateObject("Main Camera");
        o.SetTag("MainCamera");
        camera = &o.AddComponent<Camera>();
    }

    Engine engine;
    // Points at a component of an object created in the engine above, so it is good only as long
    // as that engine lives.
    Camera* camera = nullptr;
};

// Viewport x and y run from 0 to 1 across the screen, while z stays the depth in world units. At
// depth 10 half the view is 10 * tan(30), about 5.77 high and 3.25 wide. A point twice that half
// height up lands at 0.5 + 2 * 0.5 = 1.5, which shows that values outside the screen are not
// clamped.
TEST_F(CameraFixture, WorldToViewportMapsTheScreenFromBottomLeft) {
    const float t = std::tan(30.0f * kDegToRad);  // half of the 60 degree view, at distance 1
    const float aspect = 540.0f / 960.0f;
    struct Case {
        const char* what;
        Vec3 world;
        Vec3 viewport;
    };
    const Case cases[] = {
        {"centre", {0, 0, 10}, {0.5f, 0.5f, 10}},
        {"top edge", {0, 10 * t, 10}, {0.5f, 1, 10}},
        {"bottom edge", {0, -10 * t, 10}, {0.5f, 0, 10}},
        {"right edge", {10 * t * aspect, 0, 10}, {1, 0.5f, 10}},
        {"bottom left corner", {-5 * t * aspect, -5 * t, 5}, {0, 0, 5}},
        {"above the top", {0, 20 * t, 10}, {0.5f, 1.5f, 10}},
    };
    for (const Case& c : cases) ExpectNear(camera->WorldToViewportPoint(c.world), c.viewport, 1e-4f, c.what);
}

TEST_F(CameraFixture, PointsBehindTheCameraHaveNegativeDepthAndMirror) {
    const Vec3 behind = camera->WorldToViewportPoint({0, 0, -5});
    ExpectNear(behind, {0.5f, 0.5f, -5}, 1e-4f, "straight behind");
    // Below and just behind: the divide by a negative depth throws it far above the top of the screen.
    const Vec3 under = camera->WorldToViewportPoint({0, -2, -0.5f});
    // The y offset over the depth is -2 / -0.5 = 4. Divided by tan(30), about 0.577, that is 6.93,
    // and 0.5 + 6.93 / 2 is about 3.96. Code that takes y alone as "on screen" or "above" has to
    // look at the sign of z first.
    EXPECT_LT(under.z, 0);
    EXPECT_GT(under.y, 2.0f);
    // Depth is exactly zero here, so a plain divide would give infinity or NaN. The test asks only
    // for finite x and y and a depth of 0, not for particular values.
    const Vec3 beside = camera->WorldToViewportPoint({1, 0, 0});  // in the camera's own plane
    EXPECT_TRUE(std::isfinite(beside.x) && std::isfinite(beside.y));
    EXPECT_EQ(beside.z, 0);
}

TEST_F(CameraFixture, MovedAndTiltedCameraCentresWhatItLooksAt) {
    // Ten up and ten back puts the origin on a 45 degree line of sight, at a distance of sqrt(10^2
    // + 10^2), about 14.14. A positive x angle pitches the camera down.
    camera->transform().SetPosition({0, 10, -10});
    camera->transform().SetEulerAngles({45, 0, 0});  // pitched down at the origin
    ExpectNear(camera->WorldToViewportPoint({0, 0, 0}), {0.5f, 0.5f, 10 * std::sqrt(2.0f)}, 1e-3f, "origin");
    // Seen from the tilted camera this point is about 3.54 above the axis at depth 17.68, which
    // maps to y of about 0.67.
    EXPECT_GT(camera->WorldToViewportPoint({0, 0, 5}).y, 0.5f);  // further along the ground is higher up
}

// The second camera has no tag and is returned only while the tagged one is disabled. Enabling the
// first again wins it back at once, so the choice follows the present state without a frame in
// between.
TEST_F(CameraFixture, MainCameraPrefersTheTaggedEnabledOne) {
    SceneObject& other = engine.CreateObject("Other");
    Camera& second = other.AddComponent<Camera>();
    EXPECT_EQ(Camera::main(), camera);
    camera->SetEnabled(false);
    EXPECT_EQ(Camera::main(), &second);
    camera->SetEnabled(true);
    EXPECT_EQ(Camera::main(), camera);
}

// Counts OnBecameVisible.
class VisibilityCounter : public Behaviour {
public:
    int seen = 0;
    void OnBecameVisible() override { ++seen; }
};

// Each row starts from where the row before left the block, so their order matters. A call is
// counted on the change from not visible to visible: moving within the view adds nothing, while
// leaving sideways, behind, past the far plane or by deactivation arms the next one.
TEST_F(CameraFixture, BecameVisibleFiresOnEachEntryIntoView) {
    SceneObject& block = engine.CreateObject("Block");
    block.transform().SetPosition({100, 0, 10});
    block.AddComponent<Renderer>(std::make_shared<Material>(), MeshDesc::Box({1, 1, 1}));
    auto& counter = block.AddComponent<VisibilityCounter>();
    auto& disabled = block.AddComponent<VisibilityCounter>();
    // Sits on the same object as the counting listener, so its zero at the end shows that a
    // disabled component is passed over even though its renderer comes into view four times.
    disabled.SetEnabled(false);
    auto& renderer = *block.GetComponent<Renderer>();

    struct Step {
        const char* what;
        Vec3 position;
        bool active;
        bool visible;
        // The running total since the test began, not the calls of this row.
        int seen;
    };
    const Step steps[] = {
        {"off to the side", {100, 0, 10}, true, false, 0},
        {"enters the view", {0, 0, 10}, true, true, 1},
        {"stays in view", {0.5f, 0, 12}, true, true, 1},
        {"behind the camera", {0, 0, -10}, true, false, 1},
        {"back in view", {0, 0, 10}, true, true, 2},
        {"beyond the far plane", {0, 0, 2000}, true, false, 2},
        {"in view again", {0, 0, 10}, true, true, 3},
        {"recycled in view", {0, 0, 10}, false, false, 3},
        {"laid again in view", {0, 0, 10}, true, true, 4},
    };
    for (const Step& s : steps) {
        block.transform().SetPosition(s.position);
        block.SetActive(s.active);
        // Position and active state are both set before the frame, because the renderer's
        // visibility is brought up to date inside it and would otherwise still describe the
        // previous row.
        engine.Frame(kStep);
        EXPECT_EQ(counter.seen, s.seen) << s.what;
        EXPECT_EQ(renderer.isVisible(), s.visible) << s.what;
    }
    EXPECT_EQ(disabled.seen, 0);
}

// At depth 10 the top edge of the view lies at about 5.77. The block's centre is at 6.67 and its
// underside at 5.67, a tenth inside, so a test of the centre point alone would miss it.
TEST_F(CameraFixture, ABlockPartlyInViewCountsAsVisible) {
    const float t = std::tan(30.0f * kDegToRad);
    SceneObject& block = engine.CreateObject("Block");
    block.AddComponent<Renderer>(std::make_shared<Material>(), MeshDesc::Box({2, 2, 2}));
    auto& counter = block.AddComponent<VisibilityCounter>();
    block.transform().SetPosition({0, 10 * t + 0.9f, 10});  // centre above the top edge, bottom inside
    engine.Frame(kStep);
    EXPECT_EQ(counter.seen, 1);
}

// Writes its name to a shared log when its object comes into view.
class VisibilityLog : public VisibilityCounter {
public:
    // Has to be set before the first frame in which the object can come into view, since the
    // callback writes through it without a check.
    std::vector<std::string>* log = nullptr;
    void OnBecameVisible() override { log->push_back(sceneObject().name()); }
};
// The trait is settled at compile time and is true for a class that overrides the callback, also
// when its base has already done so. It is false for the plain base and for the renderer itself,
// which is what lets objects without listeners be skipped.
static_assert(kListensForVisibility<VisibilityCounter> && kListensForVisibility<VisibilityLog>);
static_assert(!kListensForVisibility<Behaviour> && !kListensForVisibility<Renderer>);

// Only the renderers of listening objects are tested, yet every listener hears as if all were: one
// that joins a live object in view, a clone of a listening template, and in the order the renderers
// attached.
TEST_F(CameraFixture, ListenersHearWhereverAndWheneverTheyJoin) {
    std::vector<std::string> log;
    // Builds a unit box straight ahead of the camera, either as a live object or as a template.
    // Everything made here is in view from the start, so what differs between the objects is only
    // who listens and when.
    auto box = [&](const char* name, bool asTemplate) -> SceneObject& {
        SceneObject& o = asTemplate ? engine.CreateTemplate(name) : engine.CreateObject(name);
        o.transform().SetPosition({0, 0, 10});
        o.AddComponent<Renderer>(std::make_shared<Material>(), MeshDesc::Box({1, 1, 1}));
        return o;
    };
    SceneObject& early = box("early", false);
    SceneObject& plain = box("plain", false);
    engine.Frame(kStep);
    EXPECT_FALSE(early.GetComponent<Renderer>()->isVisible()) << "nobody listens, so it is not tested";

    // The listener and its log pointer are put on the template before cloning, so the clone
    // carries both and writes to the same log. The log then holds "clone" once, which means the
    // template itself was not reported.
    SceneObject& prefab = box("clone", true);
    prefab.AddComponent<VisibilityLog>().log = &log;
    engine.Clone(prefab, {0, 0, 10}, Quat::Identity());
    // The object has been in view since the first frame but was not tested then, so the next frame
    // counts as its entry. It is listed first although it began to listen after the clone was
    // made.
    early.AddComponent<VisibilityLog>().log = &log;  // its renderer attached before the clone's
    engine.Frame(kStep);
    EXPECT_EQ(log, (std::vector<std::string>{"early", "clone"}));
    EXPECT_TRUE(early.GetComponent<Renderer>()->isVisible());
    // Still false with the box in plain view: without a listener on the object, this flag says
    // nothing about what is on the screen.
    EXPECT_FALSE(plain.GetComponent<Renderer>()->isVisible());

    early.SetActive(false);
    // The hidden state gets a frame of its own before the object returns. The clone stays in view
    // all along and adds no entry, so the log grows from two to three.
    engine.Frame(kStep);
    early.SetActive(true);
    engine.Frame(kStep);
    EXPECT_EQ(log.size(), 3u) << "back in view after being hidden";
}

// Bounds are axis-aligned in the world and enclose the turned box. Turned right by 90 degrees,
// local +x points to -z, so the child goes to (10, 0, -1) and the x and z extents swap. The root's
// scale applies before its rotation: stretched by 2 in x, the child sits 2 away and its half width
// of 0.5 becomes 1 along z. At 45 degrees the extent in x and in z is 0.707 * (0.5 + 1.5) = 1.414.
TEST(RendererBounds, TemplatesGiveWorldBoundsUnderRotationAndScale) {
    struct Case {
        const char* what;
        Vec3 euler;
        Vec3 scale;
        Vec3 center;
        Vec3 extents;
    };
    // Sine and cosine of 45 degrees, used for both the child's offset and the widened extents.
    const float h = std::sqrt(2.0f) / 2.0f;
    // A (1, 2, 3) box on a child at local (1, 0, 0) of a root at (10, 0, 0).
    const Case cases[] = {
        {"plain", {0, 0, 0}, {1, 1, 1}, {11, 0, 0}, {0.5f, 1, 1.5f}},
        {"turned right", {0, 90, 0}, {1, 1, 1}, {10, 0, -1}, {1.5f, 1, 0.5f}},
        {"turned and stretched", {0, 90, 0}, {2, 1, 1}, {10, 0, -2}, {1.5f, 1, 1}},
        {"half turn", {0, 45, 0}, {1, 1, 1}, {10 + h, 0, -h}, {2 * h, 1, 2 * h}},
        {"rolled", {0, 0, 90}, {1, 3, 1}, {10, 1, 0}, {3, 0.5f, 1.5f}},
    };
    Engine engine;
    for (const Case& c : cases) {
        SceneObject& root = engine.CreateTemplate("Ground");
        root.transform().SetPosition({10, 0, 0});
        root.transform().SetEulerAngles(c.euler);
        root.transform().SetLocalScale(c.scale);
        SceneObject& part = engine.CreateObject("Top", &root);
        part.transform().SetLocalPosition({1, 0, 0});
        part.AddComponent<MeshHolder>(MeshDesc::Box({1, 2, 3}));
        // Given neither a material nor a mesh, the renderer takes its bounds from the mesh holder
        // on the same object. No frame has run, so the parent's place, turn and scale must already
        // count when bounds are asked for.
        const Renderer& r = part.AddComponent<Renderer>();
        ExpectNear(r.bounds().center, c.center, 1e-4f, c.what);
        ExpectNear(r.bounds().extents, c.extents, 1e-4f, c.what);
    }
}

TEST(RendererBounds, FollowTheHeldMeshAndTheCloneItsPlace) {
    Engine engine;
    SceneObject& prefab = engine.CreateTemplate("Pad");
    prefab.AddComponent<Renderer>(std::make_shared<Material>());
    // Added after the renderer, the other way round from the test above, so the renderer must find
    // the holder whichever comes first.
    auto& holder = prefab.AddComponent<MeshHolder>(MeshDesc::Box({2, 1, 2}));
    EXPECT_EQ(prefab.GetComponent<Renderer>()->bounds().size(), (Vec3{2, 1, 2}));
    // The offset moves the mesh within the object and leaves its size alone. It shows up in the
    // clone's centre below: placed at (5, 0, 0), it is centred at (5, 0.5, 0).
    holder.SetMesh(MeshDesc::Box({4, 1, 4}).At({0, 0.5f, 0}));
    EXPECT_EQ(prefab.GetComponent<Renderer>()->bounds().size(), (Vec3{4, 1, 4}));

    SceneObject& clone = engine.Clone(prefab, {5, 0, 0}, Quat::Identity());
    const Bounds b = clone.GetComponent<Renderer>()->bounds();
    ExpectNear(b.center, {5, 0.5f, 0}, 1e-5f, "clone");
    // The clone has a holder of its own, so changing its mesh must not write through to the
    // template, from which further clones would be made.
    clone.GetComponent<MeshHolder>()->SetMesh(MeshDesc::Box({1, 1, 1}));
    EXPECT_EQ(prefab.GetComponent<Renderer>()->bounds().size(), (Vec3{4, 1, 4}))
        << "the template keeps its mesh";
}

// Asking for material() gives the renderer a private copy on first use and makes sharedMaterial()
// return that copy from then on. SetSharedMaterial() instead keeps the very object passed in, so
// later changes to it are seen through the renderer. Code that only wants to read should use
// sharedMaterial() and so avoid splitting off a copy.
TEST(RendererMaterial, OwnMaterialIsACopyAndSharedOneIsShared) {
    Engine engine;
    auto shared = std::make_shared<Material>("Body", Color{0.2f, 0.2f, 0.2f, 1});
    shared->SetFloat("_Metallic", 0);
    Renderer& a = engine.CreateObject("A").AddComponent<Renderer>(shared);
    Renderer& b = engine.CreateObject("B").AddComponent<Renderer>(shared);

    a.material().SetFloat("_Metallic", 1);
    a.material().SetColor("_Color", Color::White());
    EXPECT_EQ(a.material().GetFloat("_Metallic"), 1);
    // color() and the "_Color" property are the same value, whether it came from the constructor
    // or from SetColor.
    EXPECT_EQ(a.sharedMaterial()->color(), Color::White());
    EXPECT_EQ(&a.material(), a.sharedMaterial().get()) << "the copy is made once";
    EXPECT_EQ(shared->GetFloat("_Metallic"), 0);
    EXPECT_EQ(shared->GetColor("_Color"), (Color{0.2f, 0.2f, 0.2f, 1}));

    auto change = std::make_shared<Material>("Used");
    b.SetSharedMaterial(change);
    // Changed only after it was handed over, so reading the value back through the renderer shows
    // that no copy was taken.
    change->SetFloat("_StartY", -5);
    EXPECT_EQ(b.sharedMaterial()->GetFloat("_StartY"), -5);
    EXPECT_FALSE(shared->HasProperty("_StartY"));
    EXPECT_EQ(engine.render().renderers().size(), 2u);
}

// Volume enclosed by the triangles, positive when they all face outwards (divergence theorem).
float SignedVolume(const MeshData& m) {
    float v = 0;
    for (std::size_t i = 0; i < m.indices.size(); i += 3) {
        // Steps through whole triangles, so the index count has to be a multiple of three. The
        // mesh test asserts this before calling in.
        const Vec3 a = m.positions[m.indices[i]], b = m.positions[m.indices[i + 1]],
                   c = m.positions[m.indices[i + 2]];
        // Signed volume of the tetrahedron from the origin to this triangle. Parts outside the
        // shape are added by one face and taken away by another, so the origin need not lie
        // inside.
        v += Dot(a, Cross(b, c)) / 6.0f;
    }
    return v;
}

// Every shape must keep its triangles within its stated bounds, have unit normals that agree with
// the winding, and enclose a positive volume. Together these catch a flipped face, a wrong size
// and a shape turned inside out.
TEST(MeshBuilder, ShapesAreClosedOutwardAndFillTheirBounds) {
    struct Case {
        const char* what;
        MeshDesc desc;
        float volume;     // expected; 0 when only its sign is checked
        // Flat facets cut inside a round surface, so a tessellated shape holds slightly less than
        // the formula. A circle of 64 sides loses about 0.16 percent of its area, well within the
        // 1 percent given to the cylinder, and coarser shapes get more room.
        float tolerance;  // relative
        // False for the blade and the crystals, which must still stay inside their bounds but need
        // not reach each side.
        bool fills;       // touches every face of its bounds
    };
    const float pi = kPi;
    // Sizes are overall widths and heights, not radii. Cylinder(2, 3) has radius 1, so its volume
    // is 3 pi, and the cone is a third of that. Capsule(1, 3) is a straight part of 2 between two
    // half balls of radius 0.5. Torus(3, 1) has a tube of radius 0.5 whose centre runs on a circle
    // of radius 1. A crystal counts its walls in full and its tip as a third.
    const Case cases[] = {
        {"box", MeshDesc::Box({1, 2, 3}).At({1, 0, 0}), 6, 1e-4f, true},
        // The box less a prism of b^2/2 per unit along each edge and 5/6 b^3 at each corner.
        {"bevelled block", MeshDesc::BevelBox({2, 1, 2}, 0.1f), 4 - 0.088f - 8 * 0.001f * 5 / 6, 1e-3f, true},
        {"cylinder", MeshDesc::Cylinder(2, 3, 64), pi * 3, 0.01f, true},
        {"cone", MeshDesc::Cone(2, 3, 64), pi, 0.01f, true},
        {"sphere", MeshDesc::Sphere(2, 32, 16), 4 * pi / 3, 0.03f, true},
        {"capsule", MeshDesc::Capsule(1, 3, 32, 8), pi * 0.25f * 2 + 4 * pi / 3 * 0.125f, 0.03f, true},
        {"torus", MeshDesc::Torus(3, 1, 48, 24), 2 * pi * pi * 1.0f * 0.25f, 0.02f, true},
        {"spikes", MeshDesc::Spikes({2, 1, 2}, 3), 4.0f / 3.0f * 0.5f, 0.01f, true},
        {"blade", MeshDesc::Blade(2, 0.1f, 12), 0, 0, false},
        // Two L's with arms 2 long (twice the step of 1 between tips) and 0.2 wide, 0.1 thick.
        {"chevrons", MeshDesc::Chevrons({3, 0.1f, 3}, 2, 0.2f), 2 * (2 * 0.2f + 1.8f * 0.2f) * 0.1f, 1e-4f,
         true},
        // Two prisms of radius 0.3 rising 1.5 (walls to 0.9), two rising 1.0 (walls to 0.6).
        {"crystals", MeshDesc::Crystals({2, 1.5f, 2}, 2, 64),
         2 * pi * 0.09f * (0.9f + 0.2f) + 2 * pi * 0.09f * (0.6f + 0.4f / 3), 0.01f, false},
    };
    for (const Case& c : cases) {
        const MeshData m = BuildMesh(c.desc);
        // These three stop the test instead of only noting a failure, because the loops below
        // index positions and normals without a range check.
        ASSERT_GT(m.triangleCount(), 0u) << c.what;
        ASSERT_EQ(m.indices.size() % 3, 0u) << c.what;
        ASSERT_EQ(m.normals.size(), m.positions.size()) << c.what;
        const Bounds local = c.desc.localBounds();
        // Grown by a ten thousandth on each side, so a vertex lying on the boundary is not
        // rejected for rounding.
        const Bounds slack{local.center, local.extents + Vec3{1e-4f, 1e-4f, 1e-4f}};
        // Starts from a real vertex, not from zero. The offset box spans x from 0.5 to 1.5, and a
        // minimum that began at 0 would stay there.
        Vec3 lo = m.positions[0], hi = m.positions[0];
        for (std::size_t i = 0; i < m.indices.size(); i += 3) {
            const Vec3 a = m.positions[m.indices[i]], b = m.positions[m.indices[i + 1]],
                       p = m.positions[m.indices[i + 2]];
            const Vec3 n = m.normals[m.indices[i]];
            EXPECT_NEAR(Length(n), 1, 1e-4f) << c.what;
            // The cross product points to the side the winding faces, and its dot product with the
            // normal must be positive. A triangle with no area gives 0 and fails as well.
            EXPECT_GT(Dot(n, Cross(b - a, p - a)), 0) << c.what << ": normal against the winding";
            for (const Vec3 q : {a, b, p}) {
                EXPECT_TRUE(slack.Contains(q)) << c.what;
                lo = Min(lo, q);
                hi = Max(hi, q);
            }
        }
        const float volume = SignedVolume(m);
        // Needed besides the normal check: if the winding and the normals were both reversed they
        // would still agree with each other, and only the sign of the volume would show it.
        EXPECT_GT(volume, 0) << c.what << ": faces point inwards";
        if (c.volume > 0) {
            EXPECT_NEAR(volume, c.volume, c.volume * c.tolerance) << c.what;
        }
        if (c.fills) {
            ExpectNear(lo, local.min(), 1e-4f, c.what);
            ExpectNear(hi, local.max(), 1e-4f, c.what);
        }
    }
}

TEST(MeshBuilder, DegenerateCountsAreRaisedToAShape) {
    // Zero sides become three. Each side is two triangles and each cap three, so 6 + 6 = 12, the
    // same as 3 * 4.
    MeshDesc d = MeshDesc::Cylinder(1, 1, 0);
    EXPECT_EQ(BuildMesh(d).triangleCount(), 3u * 4u);  // three sides, two caps of three
    // Only a positive volume is asked for, which means the bevel must be limited before opposite
    // faces pass through each other.
    d = MeshDesc::BevelBox({1, 1, 1}, 5.0f);           // bevel wider than the block
    EXPECT_GT(SignedVolume(BuildMesh(d)), 0);
}

}  // namespace
}  // namespace vorla

// SPDX-License-Identifier: MIT
// Physics as the game leans on it: a runner's mover on the path, trigger reports, rays and a pushed
// body, all reproducible bit for bit.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "platform/engine.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/broad_phase.h"
#include "platform/physics/capsule_collider.h"
#include "platform/physics/character_mover.h"
#include "platform/physics/physics.h"
#include "platform/physics/rigid_body.h"
#include "platform/physics/sphere_collider.h"

namespace vorla {
namespace {

constexpr float kStep = 1.0f / 60.0f;
constexpr float kGravity = 14.0f;

struct Block {
    Vec3 position;
    std::string tag = "Ground";
    Vec3 size = Vec3::One();
};

SceneObject& MakeBlock(Engine& engine, const Block& b) {
    SceneObject& o = engine.CreateObject(b.tag);
    o.SetTag(b.tag);
    o.transform().SetPosition(b.position);
    o.AddComponent<BoxCollider>().size = b.size;
    return o;
}

// Unit blocks centred on y = 0 along +z, from z = first to z = last.
std::vector<Block> Row(int first, int last, float y = 0, const std::string& tag = "Ground") {
    std::vector<Block> blocks;
    for (int z = first; z <= last; ++z) blocks.push_back({{0, y, static_cast<float>(z)}, tag});
    return blocks;
}

std::vector<Block> operator+(std::vector<Block> a, const std::vector<Block>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// Moves as the game's runner does: the position advances directly, then the mover falls under gravity.
class TestRunner : public Behaviour {
public:
    float speed = 5;
    float verticalVelocity = 0;
    std::vector<MoverHit> frameHits;  // reported during this frame's move
    int framesWithHits = 0;

    void OnMoverHit(const MoverHit& hit) override { frameHits.push_back(hit); }
    void OnFrame() override {
        CharacterMover& mover = *sceneObject().GetComponent<CharacterMover>();
        transform().Translate({0, 0, speed * kStep});
        if (mover.isGrounded())
            verticalVelocity = -kGravity * kStep;
        else
            verticalVelocity -= kGravity * kStep;
        frameHits.clear();
        mover.Move({0, verticalVelocity * kStep, 0});
        framesWithHits += frameHits.empty() ? 0 : 1;
    }
};

TestRunner& MakeRunner(Engine& engine, Vec3 feet) {
    SceneObject& o = engine.CreateObject("Runner");
    o.SetTag("Player");
    o.transform().SetPosition(feet);
    CharacterMover& mover = o.AddComponent<CharacterMover>();
    mover.radius = 0.3f;
    mover.height = 1.2f;
    mover.center = {0, 0.6f, 0};
    return o.AddComponent<TestRunner>();
}

TEST(CharacterMover, MovesLikeTheRunnerOnThePath) {
    struct Case {
        const char* name;
        std::vector<Block> blocks;
        float startZ;
        float jumpSpeed;
        int frames;
        bool grounded;
        float minY, maxY, minZ, maxZ;
        const char* lastHitTag;  // among the last frame's reports; empty: none
    };
    const float top = 0.5f;
    // The first frame step runs in the first frame, so after n more frames the runner has advanced n + 1
    // times.
    auto z = [](int frames) { return 1 + (frames + 1) * 5 * kStep; };
    const Case cases[] = {
        {"flat ground", Row(0, 9), 1, 0, 30, true, top, top + 0.01f, z(30) - 0.01f, z(30) + 0.01f, "Ground"},
        {"step down off an edge", Row(0, 2) + Row(3, 9, -1, "Lower"), 1, 0, 60, true, top - 1, top - 0.99f,
         z(60) - 0.01f, z(60) + 0.01f, "Lower"},
        {"wall ahead", Row(0, 9) + std::vector<Block>{{{0, 1, 3}, "Obstacle"}}, 1, 0, 40, true, top,
         top + 0.01f, 2.19f, 2.2f, "Obstacle"},
        {"rising from a jump", Row(0, 9), 1, 6, 20, false, 1.5f, 3.0f, z(20) - 0.01f, z(20) + 0.01f, ""},
        {"landed from a jump", Row(0, 19), 1, 6, 70, true, top, top + 0.01f, z(70) - 0.01f, z(70) + 0.01f,
         "Ground"},
        {"a gap", Row(0, 2) + Row(6, 9), 1, 0, 60, false, -10, -1, z(60) - 0.01f, z(60) + 0.01f, ""},
    };
    for (const Case& c : cases) {
        Engine engine;
        engine.BeginBatch();
        for (const Block& b : c.blocks) MakeBlock(engine, b);
        TestRunner& runner = MakeRunner(engine, {0, top + 0.002f, c.startZ});
        engine.EndBatch();
        engine.Frame(kStep);  // first frames run before the first frame step
        runner.verticalVelocity = c.jumpSpeed;
        if (c.jumpSpeed > 0) runner.sceneObject().GetComponent<CharacterMover>()->Move({0, 0.05f, 0});
        for (int i = 0; i < c.frames; ++i) engine.Frame(kStep);

        const Vec3 p = runner.transform().position();
        EXPECT_EQ(runner.sceneObject().GetComponent<CharacterMover>()->isGrounded(), c.grounded) << c.name;
        EXPECT_TRUE(p.y >= c.minY && p.y <= c.maxY) << c.name << ": y " << p.y;
        EXPECT_TRUE(p.z >= c.minZ && p.z <= c.maxZ) << c.name << ": z " << p.z;
        bool found = false;
        for (const MoverHit& h : runner.frameHits) found = found || h.Tag() == c.lastHitTag;
        if (*c.lastHitTag)
            EXPECT_TRUE(found) << c.name << ": no report of " << c.lastHitTag;
        else
            EXPECT_TRUE(runner.frameHits.empty()) << c.name << ": " << runner.frameHits.front().Tag();
    }
}

TEST(CharacterMover, ReportsTheGroundEveryFrameAndTheWallFacingIt) {
    Engine engine;
    engine.BeginBatch();
    for (const Block& b : Row(0, 9)) MakeBlock(engine, b);
    MakeBlock(engine, {{0, 1, 3}, "Obstacle"});
    TestRunner& runner = MakeRunner(engine, {0, 0.502f, 1});
    engine.EndBatch();
    for (int i = 0; i < 40; ++i) engine.Frame(kStep);
    EXPECT_EQ(runner.framesWithHits, 40);

    const MoverHit* wall = nullptr;
    for (const MoverHit& h : runner.frameHits)
        if (h.Tag() == "Obstacle") wall = &h;
    ASSERT_NE(wall, nullptr);
    EXPECT_EQ(wall->sceneObject->name(), "Obstacle");
    EXPECT_NEAR(wall->normal.z, -1, 1e-5f);
    EXPECT_NEAR(wall->point.z, 2.5f, 1e-4f);
}

TEST(CharacterMover, SwitchedOffNeitherMovesNorReports) {
    Engine engine;
    engine.BeginBatch();
    for (const Block& b : Row(0, 3)) MakeBlock(engine, b);
    TestRunner& runner = MakeRunner(engine, {0, 2, 1});
    engine.EndBatch();
    CharacterMover& mover = *runner.sceneObject().GetComponent<CharacterMover>();
    mover.SetEnabled(false);
    mover.Move({0, -5, 0});
    EXPECT_EQ(runner.transform().position().y, 2);
    EXPECT_TRUE(runner.frameHits.empty());
    // Nor is it a collider any more: a ray down through it meets the block.
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({0, 3, 1}, {0, -1, 0}, 10, hit));
    EXPECT_EQ(hit.sceneObject->tag(), "Ground");
}

TEST(CharacterMover, SeesABlockLaidSinceItsLastMove) {
    Engine engine;
    SceneObject& block = MakeBlock(engine, {{0, 0, 50}});
    TestRunner& runner = MakeRunner(engine, {0, 2, 0});
    CharacterMover& mover = *runner.sceneObject().GetComponent<CharacterMover>();
    mover.Move({0, -0.1f, 0});
    EXPECT_FALSE(mover.isGrounded());
    runner.transform().Translate({0, 0, 0.1f});   // its own advance
    block.transform().SetPosition({0, 0, 0.1f});  // and a block laid under it, as a generator does
    mover.Move({0, -2, 0});
    EXPECT_TRUE(mover.isGrounded());
    EXPECT_NEAR(runner.transform().position().y, 0.5f, 0.01f);
    ASSERT_EQ(runner.frameHits.size(), 1u);
    EXPECT_EQ(runner.frameHits[0].sceneObject, &block);
}

// A runner that jumps in the frame it reached a turn block must still hear of that block.
TEST(CharacterMover, ReportsWhatItRestsOnWhenMovingAway) {
    struct Case {
        const char* name;
        Vec3 feet;
        bool reported;
        Vec3 normal;
    };
    const Case cases[] = {
        {"standing on it", {0, 0.502f, 0}, true, {0, 1, 0}},
        {"touching its side", {0, 0, -0.802f}, true, {0, 0, -1}},
        {"a little off its side", {0, 0, -0.85f}, false, {}},
    };
    for (const Case& c : cases) {
        Engine engine;
        SceneObject& box = MakeBlock(engine, {{0, 0, 0}});
        TestRunner& runner = MakeRunner(engine, c.feet);
        CharacterMover& mover = *runner.sceneObject().GetComponent<CharacterMover>();
        mover.Move({0, 0.3f, 0});
        EXPECT_FALSE(mover.isGrounded()) << c.name;
        EXPECT_NEAR(runner.transform().position().y, c.feet.y + 0.3f, 1e-5f) << c.name;
        if (!c.reported) {
            EXPECT_TRUE(runner.frameHits.empty()) << c.name;
            continue;
        }
        ASSERT_EQ(runner.frameHits.size(), 1u) << c.name;
        const MoverHit& hit = runner.frameHits[0];
        EXPECT_EQ(hit.sceneObject, &box) << c.name;
        EXPECT_EQ(hit.moveLength, 0) << c.name;
        EXPECT_NEAR(Length(hit.normal - c.normal), 0, 1e-4f) << c.name;
        EXPECT_NEAR(Length(hit.moveDirection - Vec3{0, 1, 0}), 0, 1e-6f) << c.name;
    }
}

// ---- Triggers -------------------------------------------------------------------------------------

class Journal : public Behaviour {
public:
    std::vector<std::string>* lines = nullptr;
    bool handsBack = false;          // deactivates what enters, as the recycler does
    bool switchesOff = false;        // switches its own collider off when the player enters, as a coin does
    SceneObject* retakes = nullptr;  // hands this back and takes it again at once, as the generator may

    void OnTriggerEnter(Collider& other) override {
        Note("enter", other);
        if (handsBack) other.sceneObject().SetActive(false);
        if (retakes) {
            retakes->SetActive(false);
            retakes->SetActive(true);
            retakes = nullptr;
        }
        if (switchesOff && other.CompareTag("Player"))
            sceneObject().GetComponent<Collider>()->SetEnabled(false);
    }
    void OnTriggerExit(Collider& other) override { Note("exit", other); }

private:
    void Note(const char* what, Collider& other) {
        lines->push_back(sceneObject().name() + "." + what + "(" + other.sceneObject().name() + ")");
    }
};

template <class C>
C& Add(Engine& engine, std::vector<std::string>& lines, const std::string& name, Vec3 at, bool trigger) {
    SceneObject& o = engine.CreateObject(name);
    o.SetTag(name);
    o.transform().SetPosition(at);
    C& c = o.AddComponent<C>();
    c.isTrigger = trigger;
    o.AddComponent<Journal>().lines = &lines;
    return c;
}

TEST(Triggers, ReportInPairOrderWhileReportsDeactivate) {
    Engine engine;
    std::vector<std::string> lines;
    engine.BeginBatch();
    Add<SphereCollider>(engine, lines, "Player", {0, 0, 0}, false);
    auto& coin = Add<SphereCollider>(engine, lines, "Coin", {0, 0.5f, 0}, true);
    auto& recycler = Add<BoxCollider>(engine, lines, "Recycler", {10, 0, 0}, true);
    recycler.size = {4, 4, 4};
    auto& b1 = Add<BoxCollider>(engine, lines, "B1", {9, 0, 0}, false);
    auto& b2 = Add<BoxCollider>(engine, lines, "B2", {11, 0, 0}, false);
    engine.EndBatch();
    coin.sceneObject().GetComponent<Journal>()->switchesOff = true;
    Journal& recycling = *recycler.sceneObject().GetComponent<Journal>();
    recycling.handsBack = true;

    // The handed-back blocks hear nothing of their own enter: they are inactive by then.
    engine.Frame(kStep);
    const std::vector<std::string> first = {"Player.enter(Coin)", "Coin.enter(Player)", "Recycler.enter(B1)",
                                            "Recycler.enter(B2)"};
    EXPECT_EQ(lines, first);
    EXPECT_FALSE(b1.sceneObject().activeSelf());
    EXPECT_FALSE(b2.sceneObject().activeSelf());

    // Deactivated objects and switched-off colliders left silently.
    lines.clear();
    engine.Frame(kStep);
    EXPECT_TRUE(lines.empty());

    // Becoming active inside a trigger is an enter; parting while both are active, an exit.
    recycling.handsBack = false;
    b1.sceneObject().SetActive(true);
    engine.Frame(kStep);
    b1.transform().SetPosition({20, 0, 0});
    engine.Frame(kStep);
    const std::vector<std::string> later = {"Recycler.enter(B1)", "B1.enter(Recycler)", "Recycler.exit(B1)",
                                            "B1.exit(Recycler)"};
    EXPECT_EQ(lines, later);
}

// An enter found before a report handed the object back and took it again belongs to the object's
// last life: the new one enters afresh in the next frame, once.
TEST(Triggers, ATakingAgainDuringTheReportsGetsNoStaleEnter) {
    Engine engine;
    std::vector<std::string> lines;
    engine.BeginBatch();
    auto& recycler = Add<BoxCollider>(engine, lines, "Recycler", {10, 0, 0}, true);
    recycler.size = {4, 4, 4};
    Add<BoxCollider>(engine, lines, "B1", {9, 0, 0}, false);
    auto& b2 = Add<BoxCollider>(engine, lines, "B2", {11, 0, 0}, false);
    engine.EndBatch();
    recycler.sceneObject().GetComponent<Journal>()->retakes = &b2.sceneObject();
    engine.Frame(kStep);
    EXPECT_EQ(lines, (std::vector<std::string>{"Recycler.enter(B1)", "B1.enter(Recycler)"}));
    lines.clear();
    engine.Frame(kStep);
    EXPECT_EQ(lines, (std::vector<std::string>{"Recycler.enter(B2)", "B2.enter(Recycler)"}));
}

TEST(Triggers, MoverMeetsTriggersAndTriggersMeetEachOther) {
    Engine engine;
    std::vector<std::string> lines;
    engine.BeginBatch();
    TestRunner& runner = MakeRunner(engine, {0, 0, 0});
    runner.speed = 0;
    runner.sceneObject().AddComponent<Journal>().lines = &lines;
    Add<BoxCollider>(engine, lines, "Saw", {0, 1, 0.5f}, true);
    Add<SphereCollider>(engine, lines, "FireBall", {0, 1, 1.2f}, true);
    engine.EndBatch();
    engine.Frame(kStep);
    const std::vector<std::string> expected = {"Runner.enter(Saw)", "Saw.enter(Runner)",
                                               "Saw.enter(FireBall)", "FireBall.enter(Saw)"};
    EXPECT_EQ(lines, expected);
}

// ---- Rays -----------------------------------------------------------------------------------------

TEST(Raycast, FindsTheFirstSolidWithinItsLength) {
    Engine engine;
    std::vector<std::string> lines;
    engine.BeginBatch();
    for (const Block& b : Row(0, 9)) MakeBlock(engine, b);
    Add<BoxCollider>(engine, lines, "Coin", {0, 1.5f, 2}, true);
    MakeBlock(engine, {{0, 1, 6}, "Stair"});
    SceneObject& turned = MakeBlock(engine, {{3, 0, 0}, "Saw", {2, 0.2f, 0.2f}});
    turned.transform().SetEulerAngles({0, 90, 0});  // now long along z
    SceneObject& off = MakeBlock(engine, {{0, 1, 8}, "Off"});
    off.GetComponent<BoxCollider>()->SetEnabled(false);
    engine.EndBatch();

    struct Case {
        const char* name;
        Vec3 origin, direction;
        float length;
        const char* tag;  // empty: no hit
        float distance;
    };
    const Case cases[] = {
        {"down through a trigger", {0, 3, 2}, {0, -1, 0}, 20, "Ground", 2.5f},
        {"too short", {0, 3, 2}, {0, -1, 0}, 2.4f, "", 0},
        {"forward to a stair", {0, 1, 2}, {0, 0, 1}, 20, "Stair", 3.5f},
        {"from inside a block", {0, 0, 4}, {0, 0, 1}, 20, "Ground", 0.5f},
        {"past a switched-off box", {0, 3, 8}, {0, -1, 0}, 20, "Ground", 2.5f},
        {"a turned box", {3, 1, 0.9f}, {0, -1, 0}, 20, "Saw", 0.9f},
        {"beside a turned box", {3, 1, 1.1f}, {0, -1, 0}, 20, "", 0},
        {"slanted", {0, 3, 0}, Normalize(Vec3{0, -1, 1}), 20, "Ground", 2.5f * std::sqrt(2.0f)},
    };
    for (const Case& c : cases) {
        RaycastHit hit;
        const bool found = engine.physics().Raycast(c.origin, c.direction, c.length, hit);
        EXPECT_EQ(found, *c.tag != 0) << c.name;
        if (!found || !*c.tag) continue;
        EXPECT_EQ(hit.collider->Tag(), c.tag) << c.name;
        EXPECT_EQ(hit.sceneObject, &hit.collider->sceneObject()) << c.name;
        EXPECT_NEAR(hit.distance, c.distance, 1e-4f) << c.name;
        EXPECT_NEAR(Distance(hit.point, c.origin + Normalize(c.direction) * c.distance), 0, 1e-4f) << c.name;
    }
}

TEST(Raycast, SeesObjectsWhereTheyAreNow) {
    Engine engine;
    SceneObject& block = MakeBlock(engine, {{0, 0, 0}});
    RaycastHit hit;
    EXPECT_TRUE(Physics::Raycast({0, 5, 0}, {0, -1, 0}, 20, hit));
    block.transform().SetPosition({5, 0, 0});  // moved within the frame, as a generator lays a block
    EXPECT_FALSE(Physics::Raycast({0, 5, 0}, {0, -1, 0}, 20, hit));
    EXPECT_TRUE(Physics::Raycast({5, 5, 0}, {0, -1, 0}, 20, hit));
    block.SetActive(false);
    EXPECT_FALSE(Physics::Raycast({5, 5, 0}, {0, -1, 0}, 20, hit));
}

// ---- Rigid bodies ---------------------------------------------------------------------------------

TEST(RigidBody, APushedRunnerTumblesAndLands) {
    Engine engine;
    engine.BeginBatch();
    MakeBlock(engine, {{0, -0.5f, 0}, "Floor", {200, 1, 200}});
    TestRunner& runner = MakeRunner(engine, {0, 0.002f, 0});
    runner.speed = 0;
    RigidBody& body = runner.sceneObject().AddComponent<RigidBody>();
    body.isKinematic = true;
    engine.EndBatch();
    engine.Frame(kStep);

    body.AddForce({0, 800, 0});  // kinematic: ignored
    engine.Frame(kStep);
    EXPECT_EQ(body.velocity, Vec3{});

    runner.sceneObject().GetComponent<CharacterMover>()->SetEnabled(false);
    body.isKinematic = false;
    const Vec3 push = Normalize(Vec3{1, 0.7f, 0}) * 800;
    body.AddForce(push);
    EXPECT_NEAR(Distance(body.velocity, push * 0.02f), 0, 1e-4f);

    float highest = 0;
    for (int i = 0; i < 600; ++i) {
        engine.Frame(kStep);
        highest = std::max(highest, runner.transform().position().y);
    }
    const Vec3 p = runner.transform().position();
    EXPECT_GT(highest, 2.0f);
    EXPECT_GT(p.x, 10.0f);
    EXPECT_LT(Length(body.velocity), 0.1f);
    // It lies on the floor: its capsule's lowest point rests on the top face.
    const WorldShape shape = runner.sceneObject().GetComponent<CharacterMover>()->WorldShapeNow();
    const Quat q = runner.transform().rotation();
    const Vec3 up = q.Rotate(Vec3::Up());
    EXPECT_LT(up.y, 0.5f) << "tumbled over";
    const Vec3 c = runner.transform().TransformPoint({0, 0.6f, 0});
    const float lowest = c.y - std::fabs(up.y) * 0.3f - shape.capsule.radius;
    EXPECT_NEAR(lowest, 0, 0.01f);
}

// ---- Keeping up with moves -------------------------------------------------------------------------

// Pairs a lone trigger heard of, as (its collider, the other one), counted.
using PairCounts = std::map<std::pair<const Collider*, const Collider*>, int>;

class PairLog : public Behaviour {
public:
    PairCounts* pairs = nullptr;
    void OnTriggerEnter(Collider& other) override { ++(*pairs)[{Mine(), &other}]; }
    void OnTriggerExit(Collider& other) override {
        if (--(*pairs)[{Mine(), &other}] == 0) pairs->erase({Mine(), &other});
    }

private:
    const Collider* Mine() const { return sceneObject().GetComponent<Collider>(); }
};

// A world of many still blocks and a few things that move, switch off and on, or gain a solid, in a
// seeded random order, with rays, mover moves and steps in between. Every ray must find what a check
// of every collider where it is now finds, and every step must report the pairs that overlap now.
TEST(Physics, QueriesAndStepsSeeEveryMoveAmongStillColliders) {
    std::mt19937 rng(20240611);
    auto uniform = [&](float lo, float hi) {
        return lo + (hi - lo) * static_cast<float>(rng() % 100001) / 1e5f;
    };
    auto pick = [&](std::size_t n) { return static_cast<std::size_t>(rng() % n); };
    auto somewhere = [&] { return Vec3{uniform(-8, 8), uniform(-1, 3), uniform(-8, 8)}; };

    Engine engine;
    PairCounts heard;
    std::vector<Collider*> all;         // every collider, in the order made
    std::vector<SceneObject*> moving;   // objects that get moved
    std::vector<SceneObject*> gainers;  // trigger objects that gain a solid box once
    engine.BeginBatch();
    for (int x = -3; x <= 3; ++x)
        for (int z = -3; z <= 3; ++z)
            all.push_back(MakeBlock(engine, {{x * 2.5f, -1, z * 2.5f}}).GetComponent<Collider>());
    for (int i = 0; i < 5; ++i) {
        SceneObject& o = engine.CreateObject("Solid");
        o.transform().SetPosition(somewhere());
        if (i % 2 == 0)
            o.AddComponent<BoxCollider>().size = {1.5f, 0.5f, 1};
        else
            o.AddComponent<SphereCollider>().radius = 0.7f;
        all.push_back(o.GetComponent<Collider>());
        moving.push_back(&o);
    }
    SceneObject& rig = engine.CreateObject("Rig");  // moves its children, which have the colliders
    moving.push_back(&rig);
    for (int i = 0; i < 3; ++i) {
        SceneObject& child = engine.CreateObject("Arm", &rig);
        child.transform().SetLocalPosition({i * 1.5f - 1.5f, 0.5f, 0});
        child.AddComponent<BoxCollider>().size = {1, 0.3f, 0.3f};
        all.push_back(child.GetComponent<Collider>());
    }
    for (int i = 0; i < 8; ++i) {
        SceneObject& o = engine.CreateObject("Trigger");
        o.transform().SetPosition(somewhere());
        SphereCollider& c = o.AddComponent<SphereCollider>();
        c.radius = 0.6f;
        c.isTrigger = true;
        all.push_back(&c);
        moving.push_back(&o);
        if (i < 2)
            gainers.push_back(&o);
        else
            o.AddComponent<PairLog>().pairs = &heard;
    }
    SceneObject& runner = engine.CreateObject("Runner");
    runner.transform().SetPosition({0, 1, 0});
    CharacterMover& mover = runner.AddComponent<CharacterMover>();
    all.push_back(&mover);
    engine.EndBatch();

    auto live = [](const Collider* c) { return c->isActiveAndEnabled(); };
    auto checkRayAlong = [&](int op, Vec3 origin, Vec3 dir, float length) {
        const Vec3 unit = dir / std::sqrt(Dot(dir, dir));  // as the cast takes it
        const Collider* expected = nullptr;
        float best = length;
        for (const Collider* c : all) {
            float t;
            Vec3 n;
            if (!live(c) || c->blocksNothing() || !RayShape(c->WorldShapeNow(), origin, unit, length, t, n))
                continue;
            if (!expected || t < best || (t == best && c->id() < expected->id())) {
                expected = c;
                best = t;
            }
        }
        RaycastHit hit;
        const bool found = engine.physics().Raycast(origin, dir, length, hit);
        ASSERT_EQ(found, expected != nullptr) << "op " << op;
        if (!found) return;
        EXPECT_EQ(hit.collider, expected) << "op " << op;
        EXPECT_EQ(hit.distance, best) << "op " << op;
    };
    auto checkRay = [&](int op) {
        const Vec3 dir = Normalize(Vec3{uniform(-1, 1), uniform(-1, 0.2f), uniform(-1, 1)});
        checkRayAlong(op, somewhere() + Vec3{0, 2, 0}, dir, uniform(2, 25));
    };
    auto checkRayDownOnto = [&](int op, const SceneObject& o) {
        checkRayAlong(op, o.transform().position() + Vec3{0, 2, 0}, {0, -1, 0}, 3);
    };
    auto checkStep = [&](int op) {
        engine.Frame(kStep);
        PairCounts expected;
        for (std::size_t i = 0; i < all.size(); ++i)
            for (std::size_t j = i + 1; j < all.size(); ++j) {
                const Collider* a = all[i];
                const Collider* b = all[j];
                if (!live(a) || !live(b) || (!a->blocksNothing() && !b->blocksNothing())) continue;
                if (&a->sceneObject() == &b->sceneObject()) continue;
                if (!ShapesOverlap(a->WorldShapeNow(), b->WorldShapeNow(), 1e-4f)) continue;
                if (a->sceneObject().GetComponent<PairLog>()) ++expected[{a, b}];
                if (b->sceneObject().GetComponent<PairLog>()) ++expected[{b, a}];
            }
        ASSERT_EQ(heard, expected) << "op " << op;
    };
    // A switched-off collider's pairs end without a report.
    auto forget = [&](const Collider* c) {
        for (auto it = heard.begin(); it != heard.end();)
            it = it->first.first == c || it->first.second == c ? heard.erase(it) : std::next(it);
    };

    engine.Frame(kStep);
    for (int op = 0; op < 3000; ++op) {
        const std::size_t roll = pick(100);
        if (roll < 35) {
            Transform& t = moving[pick(moving.size())]->transform();
            t.SetPosition(somewhere());
            if (roll < 10) t.Rotate({0, uniform(0, 90), uniform(0, 45)});
        } else if (roll < 45) {
            Collider* c = all[all.size() - 1 - pick(20)];  // among the ones that move
            if (c->enabled()) forget(c);
            c->SetEnabled(!c->enabled());
        } else if (roll < 47 && !gainers.empty()) {
            // It moved and was left for the step as a trigger; its new solid must keep up from now on.
            SceneObject& o = *gainers.back();
            gainers.pop_back();
            o.transform().SetPosition(somewhere());
            checkRay(op);
            all.push_back(&o.AddComponent<BoxCollider>());
            checkRayDownOnto(op, o);
            o.transform().SetPosition(somewhere());
            checkRayDownOnto(op, o);
        } else if (roll < 60) {
            runner.transform().SetPosition(somewhere());
            mover.Move({uniform(-0.3f, 0.3f), uniform(-0.5f, 0), uniform(-0.3f, 0.3f)});
        } else if (roll < 90) {
            checkRay(op);
        } else {
            checkStep(op);
        }
        if (HasFatalFailure()) return;
    }
    EXPECT_TRUE(gainers.empty());
}

// Thin turned walls of triggers far out along the path, with solids set down a hair either side of
// their faces: each step reports exactly the pairs that overlap, so no quick test on bounds turns one
// away.
TEST(Triggers, ThinWallsFarOutMeetExactlyWhatOverlapsThem) {
    std::mt19937 rng(20250107);
    auto uniform = [&](float lo, float hi) {
        return lo + (hi - lo) * static_cast<float>(rng() % 100001) / 1e5f;
    };
    const Vec3 far{5000, 3, 7000};
    Engine engine;
    PairCounts heard;
    std::vector<BoxCollider*> walls;
    std::vector<Collider*> solids;
    engine.BeginBatch();
    for (int i = 0; i < 3; ++i) {
        SceneObject& o = engine.CreateObject("Wall");
        o.transform().SetPosition(far + Vec3{i * 30.0f + uniform(-4, 4), 0, uniform(-4, 4)});  // apart
        // Square to the grid (where bounds fit a box exactly) and turned.
        o.transform().SetEulerAngles(i < 2 ? Vec3{0, i * 90.0f, 0}
                                           : Vec3{uniform(-20, 20), uniform(0, 360), 0});
        BoxCollider& wall = o.AddComponent<BoxCollider>();
        wall.size = {20, 3, uniform(0.2f, 2)};
        wall.isTrigger = true;
        o.AddComponent<PairLog>().pairs = &heard;
        walls.push_back(&wall);
    }
    for (int i = 0; i < 40; ++i) {
        SceneObject& o = engine.CreateObject("Solid");
        if (i % 2)
            o.AddComponent<BoxCollider>().size = {uniform(0.2f, 2), uniform(0.2f, 2), uniform(0.2f, 2)};
        else
            o.AddComponent<SphereCollider>().radius = uniform(0.1f, 1);
        solids.push_back(o.GetComponent<Collider>());
    }
    engine.EndBatch();
    // Its bounds against a face of a wall, a hair in or out, some turned.
    auto setDown = [&](Collider& c) {
        const WorldShape w = walls[rng() % walls.size()]->WorldShapeNow();
        const Vec3 across = w.axis[2] * (rng() % 2 ? 1.0f : -1.0f);
        Transform& t = c.transform();
        t.SetEulerAngles({0, rng() % 2 ? uniform(0, 90) : 0.0f, 0});
        const Aabb b = BoundsOf(c.WorldShapeNow());
        const Vec3 extent = (b.max - b.min) * 0.5f;
        const float reach = Dot(extent, {std::fabs(across.x), std::fabs(across.y), std::fabs(across.z)});
        t.SetPosition(w.center + w.axis[0] * uniform(-9, 9) + w.axis[1] * uniform(-1, 1) +
                      across * (w.half.z + reach + uniform(-0.01f, 0.01f)));
    };
    for (Collider* c : solids) setDown(*c);
    for (int step = 0; step < 40; ++step) {
        for (int k = 0; k < 10; ++k) setDown(*solids[rng() % solids.size()]);
        engine.Frame(kStep);
        PairCounts expected;
        for (const BoxCollider* w : walls)
            for (const Collider* c : solids)
                if (ShapesOverlap(w->WorldShapeNow(), c->WorldShapeNow(), 1e-4f)) ++expected[{w, c}];
        ASSERT_EQ(heard, expected) << "step " << step;
    }
}

// A wall of a trigger turned across the path, far wider than the grid's cells, carried by a moving
// parent as the camera carries the recycler: it meets what it overlaps now, after blocks around it were
// handed back and its parent moved twice since the last step.
TEST(Triggers, AWideTurnedWallMeetsWhatItOverlapsNow) {
    Engine engine;
    std::vector<std::string> lines;
    engine.BeginBatch();
    SceneObject& carrier = engine.CreateObject("Carrier");
    SceneObject& wallObject = engine.CreateObject("Wall", &carrier);
    wallObject.transform().SetEulerAngles({0, 45, 0});
    BoxCollider& wall = wallObject.AddComponent<BoxCollider>();
    wall.size = {40, 4, 2};
    wall.isTrigger = true;
    wallObject.AddComponent<Journal>().lines = &lines;
    SceneObject& far = MakeBlock(engine, {{60, 0, 60}, "Far"});  // early in the live list
    std::vector<SceneObject*> blocks;
    for (int k = -2; k <= 2; ++k)
        for (float ahead : {0.0f, 4.0f}) {  // on the wall's line, and four units in front of it
            const float along = static_cast<float>(k) * 4;
            blocks.push_back(&MakeBlock(engine, {{along + ahead, 0, -along + ahead}, "B"}));
            blocks.back()->SetName("B" + std::to_string(k + 2) + (ahead > 0 ? "f" : ""));
        }
    engine.EndBatch();

    auto overlapping = [&] {
        std::vector<std::string> names;
        for (SceneObject* b : blocks)
            if (b->activeInHierarchy() &&
                ShapesOverlap(wall.WorldShapeNow(), b->GetComponent<Collider>()->WorldShapeNow(), 1e-4f))
                names.push_back(b->name());
        return names;
    };
    auto entered = [&] {
        std::vector<std::string> names;
        for (const std::string& l : lines)
            if (l.rfind("Wall.enter(", 0) == 0) names.push_back(l.substr(11, l.size() - 12));
        std::sort(names.begin(), names.end());
        lines.clear();
        return names;
    };

    engine.Frame(kStep);
    EXPECT_EQ(entered(), (std::vector<std::string>{"B0", "B1", "B2", "B3", "B4"}));
    EXPECT_EQ(overlapping().size(), 5u);

    // Handed back from early in the live list and from its middle: the last ones take their places.
    far.SetActive(false);
    blocks[2]->SetActive(false);
    blocks[5]->SetActive(false);
    carrier.transform().SetPosition({1, 0, 1});
    carrier.transform().SetPosition({4, 0, 4});
    engine.Frame(kStep);
    EXPECT_EQ(entered(), (std::vector<std::string>{"B0f", "B1f", "B3f", "B4f"}));
    EXPECT_EQ(overlapping(), (std::vector<std::string>{"B0f", "B1f", "B3f", "B4f"}));
    RaycastHit hit;
    EXPECT_TRUE(Physics::Raycast({12, 5, -4}, {0, -1, 0}, 10, hit)) << "the block the wall moved onto";
    EXPECT_EQ(hit.sceneObject, blocks[9]);
}

// Cells are two units wide and round down, negative coordinates included; far-flung ones are held in
// range.
TEST(BroadPhase, CellsRoundDownAndStayInRange) {
    const BroadPhase grid;
    const std::pair<float, int> cases[] = {
        {0.0f, 0},         {-0.0f, 0},          {1.999f, 0},          {2.0f, 1},
        {-0.001f, -1},     {-2.0f, -1},         {-2.001f, -2},        {-3.5f, -2},
        {1e7f, 5'000'000}, {-1e7f, -5'000'000}, {1e30f, 100'000'000}, {-1e30f, -100'000'000},
    };
    for (const auto& [coordinate, cell] : cases) EXPECT_EQ(grid.Cell(coordinate), cell) << coordinate;
}

// ---- Reproducibility ------------------------------------------------------------------------------

std::vector<std::uint32_t> RunScripted() {
    Engine engine;
    engine.BeginBatch();
    for (const Block& b : Row(0, 5) + Row(8, 12) + Row(13, 20, 1)) MakeBlock(engine, b);
    TestRunner& runner = MakeRunner(engine, {0, 0.502f, 0});
    RigidBody& body = runner.sceneObject().AddComponent<RigidBody>();
    body.isKinematic = true;
    engine.EndBatch();
    std::vector<std::uint32_t> trace;
    auto record = [&](float f) {
        std::uint32_t bits;
        std::memcpy(&bits, &f, sizeof bits);
        trace.push_back(bits);
    };
    for (int i = 0; i < 240; ++i) {
        if (i == 20 || i == 60) runner.verticalVelocity = 8;
        if (i == 150) {
            runner.sceneObject().GetComponent<CharacterMover>()->SetEnabled(false);
            runner.speed = 0;
            body.isKinematic = false;
            body.AddForce(Normalize(Vec3{1, 0.7f, 0}) * 800);
        }
        engine.Frame(kStep);
        const Vec3 p = runner.transform().position();
        const Quat q = runner.transform().rotation();
        for (const float f : {p.x, p.y, p.z, q.x, q.y, q.z, q.w}) record(f);
    }
    return trace;
}

TEST(Physics, SameInputsGiveTheSameRunBitForBit) { EXPECT_EQ(RunScripted(), RunScripted()); }

}  // namespace
}  // namespace vorla

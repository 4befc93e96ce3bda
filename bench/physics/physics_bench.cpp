// SPDX-License-Identifier: MIT
// Our physics against Bullet on one scene: a staircase path of 200 unit blocks (runs of ten along +z
// and +x in turn), 40 coin triggers above it, a solid ball beside the first run and one runner capsule.
// Times, in one run, 10,000 ray casts of length 20 (half straight down, half forward and slightly down
// along the run) and 10,000 capsule moves made as the runner makes them: the position just advanced
// along the run, then one frame's vertical move under gravity; Bullet's counterpart of a move is the
// capsule sweep for the same displacement.
//
// Moves are timed twice: in a quiet world (nothing else moves), and in a busy frame as in play, where
// before each move 20 coins spin and the ball rolls. Only the query is timed there, on both sides: ours
// includes bringing the moved solids up to date, Bullet's the same upkeep (updateSingleAabb of the ball)
// before its sweep; the bare sweep is printed too.
//
// Bullet holds the scene three ways (moving boxes in a tree grown by insertion; static boxes in an
// optimised tree; the ground as one triangle-mesh BVH). Every side's answers are first checked against
// exact ones worked out from the scene, and Bullet's best for a kind of query is its fastest setup that
// answers it right. The parts are timed in interleaved rounds, best of each. The last line is a JSON
// object: {"ray_ratio": Bullet's best time / ours, "move_ratio": likewise for the busy frame,
// "allocs_per_query": ours, over every timed query, "agree": whether ours and Bullet's best match the
// exact answers}.
#include <btBulletCollisionCommon.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <functional>
#include <memory>
#include <vector>

#include "alloc_counter.h"
#include "platform/engine.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/character_mover.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/sphere_collider.h"

namespace vorla {
namespace {

constexpr int kBlocks = 200;
constexpr int kRunLength = 10;
constexpr int kTriggers = 40;
constexpr int kQueries = 10000;
constexpr int kRounds = 7;
constexpr float kRadius = 0.3f;
constexpr float kHeight = 1.2f;
constexpr float kFrame = 1.0f / 60.0f;
constexpr float kSpeed = 5.0f;
constexpr float kGravity = 14.0f;
constexpr int kSpinningCoins = 20;
constexpr float kCoinSpin = 4.0f;  // degrees per frame
constexpr float kBallRadius = 0.5f;
constexpr Vec3 kBallStart{-2.0f, 1.0f, 0.0f};  // beside the first run, rolling along it

struct Scene {
    std::vector<Vec3> blocks;
    std::vector<Vec3> runDirection;  // of the run each block belongs to
    std::vector<Vec3> coins;
};

Scene MakeScene() {
    Scene s;
    Vec3 p;
    for (int i = 0; i < kBlocks; ++i) {
        const Vec3 dir = (i / kRunLength) % 2 == 0 ? Vec3::Forward() : Vec3::Right();
        s.blocks.push_back(p);
        s.runDirection.push_back(dir);
        p += dir;
    }
    for (int i = 0; i < kTriggers; ++i)
        s.coins.push_back(s.blocks[i * (kBlocks / kTriggers) + 2] + Vec3{0, 1, 0});
    return s;
}

struct Ray {
    Vec3 origin, direction;
};
struct Move {
    Vec3 feet;  // just advanced along the run
    Vec3 displacement;
};

// A repeatable spread of offsets in [-0.4, 0.4].
float Offset(int k, int salt) {
    return static_cast<float>((k * 7919 + salt * 104729) % 1000) / 1000.0f * 0.8f - 0.4f;
}

std::vector<Ray> MakeRays(const Scene& s) {
    std::vector<Ray> rays;
    for (int k = 0; k < kQueries; ++k) {
        const int b = k % kBlocks;
        const Vec3 base = s.blocks[b] + Vec3{Offset(k, 1), 0, Offset(k, 2)};
        if (k % 2 == 0)
            rays.push_back({base + Vec3{0, 1.5f, 0}, {0, -1, 0}});
        else
            rays.push_back({base + Vec3{0, 0.8f, 0}, Normalize(s.runDirection[b] + Vec3{0, -0.2f, 0})});
    }
    return rays;
}

std::vector<Move> MakeMoves(const Scene& s) {
    std::vector<Move> moves;
    const float vy = -kGravity * kFrame;  // the runner's grounded push
    for (int k = 0; k < kQueries; ++k) {
        const int b = k % kBlocks;
        const Vec3 dir = s.runDirection[b];
        const Vec3 feet = s.blocks[b] + Vec3{0, 0.5f + 0.002f, 0} + dir * (Offset(k, 3) + kSpeed * kFrame);
        moves.push_back({feet, {0, vy * kFrame, 0}});
    }
    return moves;
}

double Seconds(std::chrono::steady_clock::duration d) { return std::chrono::duration<double>(d).count(); }

template <class F>
double Best(F&& run) {
    double best = 1e9;
    for (int r = 0; r < kRounds; ++r) {
        const auto t0 = std::chrono::steady_clock::now();
        run();
        best = std::min(best, Seconds(std::chrono::steady_clock::now() - t0));
    }
    return best;
}

// The busy frame's other movers: the ball rolls to and fro along the first run, turning as it goes.
struct BallPath {
    static Vec3 At(int k) {
        const int phase = k % 400;
        const float z = (phase < 200 ? phase : 400 - phase) * 0.05f;
        return kBallStart + Vec3{0, 0, z};
    }
    static float TurnDegrees() { return 0.05f / kBallRadius * kRadToDeg; }
};

class HitCounter : public Behaviour {
public:
    long hits = 0;
    void OnMoverHit(const MoverHit&) override { ++hits; }
};

// ---- Reference ------------------------------------------------------------------------------------

// The exact answers, from the scene's own numbers: slab tests against the unit blocks and the ball.
// A ray whose answer changes when every block grows or shrinks by kEdgeMargin passes within that of an
// edge, where a float answer may go either way: it is left out of the comparison.
constexpr float kEdgeMargin = 1e-3f;
constexpr float kDistanceTolerance = 1e-4f;
constexpr float kRayLength = 20.0f;

struct Answer {
    bool hit = false;
    float distance = 0;
};

// Entry distance of the ray into the box centred at c with half size h, if within the ray's length.
Answer RayBox(const Ray& r, Vec3 c, float h) {
    float enter = 0, leave = kRayLength;
    const float o[3] = {r.origin.x - c.x, r.origin.y - c.y, r.origin.z - c.z};
    const float d[3] = {r.direction.x, r.direction.y, r.direction.z};
    for (int a = 0; a < 3; ++a) {
        if (std::fabs(d[a]) < 1e-12f) {
            if (std::fabs(o[a]) > h) return {};
            continue;
        }
        float t0 = (-h - o[a]) / d[a], t1 = (h - o[a]) / d[a];
        if (t0 > t1) std::swap(t0, t1);
        enter = std::max(enter, t0);
        leave = std::min(leave, t1);
        if (enter > leave) return {};
    }
    return {true, enter};
}

// Entry distance into the sphere (the quadratic's smaller root, the direction being unit length).
Answer RaySphere(const Ray& r, Vec3 c, float radius) {
    const Vec3 m = r.origin - c;
    const float b = Dot(m, r.direction), q = Dot(m, m) - radius * radius;
    const float disc = b * b - q;
    if (disc < 0) return {};
    const float t = std::max(0.0f, -b - std::sqrt(disc));
    return t <= kRayLength ? Answer{true, t} : Answer{};
}

Answer RayScene(const Scene& s, Vec3 ball, const Ray& r, float grow) {
    Answer best = RaySphere(r, ball, kBallRadius + grow);
    for (const Vec3& b : s.blocks) {
        const Answer a = RayBox(r, b, 0.5f + grow);
        if (a.hit && (!best.hit || a.distance < best.distance)) best = a;
    }
    return best;
}

// Whether a move's lower sphere, going straight down, meets a block's top: from a centre at height
// y0 above the top plane it touches the top's rectangle at horizontal distance h once its height falls
// to sqrt(r^2 - h^2) (the edge meets the sphere there), or to r straight over the rectangle.
bool MoveHitsTop(Vec3 feet, float drop, Vec3 block, float grow) {
    const float hx = std::max(0.0f, std::fabs(feet.x - block.x) - (0.5f + grow));
    const float hz = std::max(0.0f, std::fabs(feet.z - block.z) - (0.5f + grow));
    const float h2 = hx * hx + hz * hz;
    if (h2 >= kRadius * kRadius) return false;
    const float gap = feet.y - (block.y + 0.5f + grow);  // the sphere's lowest point above the plane
    const float centre = gap + kRadius - drop;           // the centre's final height above the plane
    return centre <= std::sqrt(kRadius * kRadius - h2);
}

bool MoveHitsGround(const Scene& s, const Move& m, float grow) {
    for (const Vec3& b : s.blocks)
        if (MoveHitsTop(m.feet, -m.displacement.y, b, grow)) return true;
    return false;
}

struct Reference {
    std::vector<Answer> rays;
    std::vector<bool> rayClear;  // far enough from every edge to compare
    std::vector<bool> moves;
    std::vector<bool> moveClear;
};

Reference MakeReference(const Scene& s, Vec3 ball, const std::vector<Ray>& rays,
                        const std::vector<Move>& moves) {
    Reference ref;
    for (const Ray& r : rays) {
        ref.rays.push_back(RayScene(s, ball, r, 0));
        ref.rayClear.push_back(RayScene(s, ball, r, kEdgeMargin).hit ==
                               RayScene(s, ball, r, -kEdgeMargin).hit);
    }
    for (const Move& m : moves) {
        ref.moves.push_back(MoveHitsGround(s, m, 0));
        ref.moveClear.push_back(MoveHitsGround(s, m, kEdgeMargin) == MoveHitsGround(s, m, -kEdgeMargin));
    }
    return ref;
}

// Counts the compared queries whose answer differs from the reference, rays and moves apart.
struct Tally {
    int compared = 0, wrong = 0;
    void Count(bool isWrong) {
        ++compared;
        wrong += isWrong;
    }
    bool right() const { return compared > 0 && wrong == 0; }
};

struct Check {
    Tally rays, moves;
    void Ray(const Reference& ref, std::size_t i, Answer a) {
        if (!ref.rayClear[i]) return;
        const Answer& want = ref.rays[i];
        rays.Count(a.hit != want.hit ||
                   (a.hit && std::fabs(a.distance - want.distance) > kDistanceTolerance));
    }
    void Move(const Reference& ref, std::size_t i, bool hit) {
        if (!ref.moveClear[i]) return;
        moves.Count(hit != ref.moves[i]);
    }
};

// ---- Bullet --------------------------------------------------------------------------------------

constexpr int kSolidGroup = 1, kTriggerGroup = 2;

// How Bullet holds the scene. Its best for a scene that stands still is static objects in a tree
// rebuilt top down once they settled, or the whole ground as one triangle mesh with its own tree; the
// first setup, moving boxes in a tree grown by insertion, is what a naive port does.
enum class Setup { kMovingBoxes, kStaticTree, kGroundMesh };
constexpr Setup kSetups[] = {Setup::kMovingBoxes, Setup::kStaticTree, Setup::kGroundMesh};
const char* Name(Setup s) {
    switch (s) {
        case Setup::kMovingBoxes:
            return "moving boxes, grown tree";
        case Setup::kStaticTree:
            return "static boxes, optimised tree";
        case Setup::kGroundMesh:
            return "ground as one triangle-mesh BVH";
    }
    return "";
}

// The twelve triangles of each block's faces, in one mesh.
void AddBlockTriangles(btTriangleMesh& mesh, Vec3 c) {
    auto corner = [&](int i) {
        return btVector3(c.x + ((i & 1) ? 0.5f : -0.5f), c.y + ((i & 2) ? 0.5f : -0.5f),
                         c.z + ((i & 4) ? 0.5f : -0.5f));
    };
    // Each face as four corner indices in order around it.
    static constexpr int kFaces[6][4] = {{0, 1, 3, 2}, {4, 6, 7, 5}, {0, 4, 5, 1},
                                         {2, 3, 7, 6}, {0, 2, 6, 4}, {1, 5, 7, 3}};
    for (const auto& f : kFaces) {
        mesh.addTriangle(corner(f[0]), corner(f[1]), corner(f[2]));
        mesh.addTriangle(corner(f[0]), corner(f[2]), corner(f[3]));
    }
}

struct BulletScene {
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btCollisionWorld world{&dispatcher, &broadphase, &config};
    btBoxShape box{btVector3(0.5f, 0.5f, 0.5f)};
    btSphereShape coin{0.3f};
    btSphereShape ballShape{kBallRadius};
    btCapsuleShape capsule{kRadius, kHeight - 2 * kRadius};
    btTriangleMesh groundTriangles;
    std::unique_ptr<btBvhTriangleMeshShape> groundMesh;
    std::vector<std::unique_ptr<btCollisionObject>> objects;
    std::vector<btCollisionObject*> coins;
    btCollisionObject* ball = nullptr;

    BulletScene(const Scene& s, Setup setup) {
        const bool still = setup != Setup::kMovingBoxes;
        if (setup == Setup::kGroundMesh) {
            for (const Vec3& b : s.blocks) AddBlockTriangles(groundTriangles, b);
            groundMesh = std::make_unique<btBvhTriangleMeshShape>(&groundTriangles, true, true);
            Add(*groundMesh, {}, false, true);
        } else {
            for (const Vec3& b : s.blocks) Add(box, b, false, still);
        }
        for (const Vec3& c : s.coins) coins.push_back(Add(coin, c, true, false));
        ball = Add(ballShape, kBallStart, false, false);
        world.setForceUpdateAllAabbs(!still);
        world.updateAabbs();
        if (still) Settle();
    }
    ~BulletScene() {
        for (auto& o : objects) world.removeCollisionObject(o.get());
    }
    // Proxies that stayed put for a few passes move to the tree of fixed ones; then both trees are
    // rebuilt top down.
    void Settle() {
        for (int i = 0; i < 4; ++i) world.performDiscreteCollisionDetection();
        broadphase.optimize();
    }
    btCollisionObject* Add(btCollisionShape& shape, Vec3 at, bool trigger, bool still) {
        auto o = std::make_unique<btCollisionObject>();
        o->setCollisionShape(&shape);
        o->setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(at.x, at.y, at.z)));
        int flags = o->getCollisionFlags();
        if (trigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
        if (still) flags |= btCollisionObject::CF_STATIC_OBJECT;
        o->setCollisionFlags(flags);
        world.addCollisionObject(o.get(), trigger ? kTriggerGroup : kSolidGroup,
                                 trigger ? kSolidGroup : kSolidGroup | kTriggerGroup);
        objects.push_back(std::move(o));
        return objects.back().get();
    }
};

Answer BulletRay(BulletScene& b, const Ray& r) {
    const btVector3 from(r.origin.x, r.origin.y, r.origin.z);
    const Vec3 end = r.origin + r.direction * kRayLength;
    const btVector3 to(end.x, end.y, end.z);
    btCollisionWorld::ClosestRayResultCallback cb(from, to);
    cb.m_collisionFilterGroup = kSolidGroup;
    cb.m_collisionFilterMask = kSolidGroup;  // triggers are skipped
    b.world.rayTest(from, to, cb);
    return {cb.hasHit(), cb.m_closestHitFraction * kRayLength};
}

int BulletRays(BulletScene& b, const std::vector<Ray>& rays) {
    int hits = 0;
    for (const Ray& r : rays) hits += BulletRay(b, r).hit;
    return hits;
}

bool BulletSweep(BulletScene& b, const Move& m) {
    const Vec3 c = m.feet + Vec3{0, kHeight * 0.5f, 0};
    const Vec3 e = c + m.displacement;
    const btTransform from(btQuaternion::getIdentity(), btVector3(c.x, c.y, c.z));
    const btTransform to(btQuaternion::getIdentity(), btVector3(e.x, e.y, e.z));
    btCollisionWorld::ClosestConvexResultCallback cb(from.getOrigin(), to.getOrigin());
    cb.m_collisionFilterGroup = kSolidGroup;
    cb.m_collisionFilterMask = kSolidGroup;
    b.world.convexSweepTest(&b.capsule, from, to, cb, 0.0f);
    return cb.hasHit();
}

int BulletMoves(BulletScene& b, const std::vector<Move>& moves) {
    int hits = 0;
    for (const Move& m : moves) hits += BulletSweep(b, m);
    return hits;
}

// Sets the busy frame's poses; its world is brought up to date in the timed part.
void BulletMoveOthers(BulletScene& b, int k) {
    const btQuaternion spin(btVector3(0, 1, 0), kCoinSpin * kDegToRad);
    for (int i = 0; i < kSpinningCoins; ++i) {
        btTransform t = b.coins[i]->getWorldTransform();
        t.setRotation(t.getRotation() * spin);
        b.coins[i]->setWorldTransform(t);
    }
    btTransform t = b.ball->getWorldTransform();
    const Vec3 p = BallPath::At(k);
    t.setRotation(btQuaternion(btVector3(1, 0, 0), BallPath::TurnDegrees() * kDegToRad) * t.getRotation());
    t.setOrigin(btVector3(p.x, p.y, p.z));
    b.ball->setWorldTransform(t);
}

// The busy frame's moves. With `upkeep` the timed part includes the broad phase update of the moved
// solid, which a sweep needs; the coins are triggers, which a sweep never meets, so their update is
// left out of it on both sides (ours waits for the step).
double BulletBusyMoves(BulletScene& b, const std::vector<Move>& moves, bool upkeep, int& hits) {
    std::chrono::steady_clock::duration timed{};
    hits = 0;
    for (int k = 0; k < static_cast<int>(moves.size()); ++k) {
        BulletMoveOthers(b, k);
        for (int i = 0; i < kSpinningCoins; ++i) b.world.updateSingleAabb(b.coins[i]);
        if (!upkeep) b.world.updateSingleAabb(b.ball);
        const auto t0 = std::chrono::steady_clock::now();
        if (upkeep) b.world.updateSingleAabb(b.ball);
        hits += BulletSweep(b, moves[k]);
        timed += std::chrono::steady_clock::now() - t0;
    }
    return Seconds(timed);
}

// ---- Ours -----------------------------------------------------------------------------------------

int OurRays(const PhysicsWorld& world, const std::vector<Ray>& rays) {
    int hits = 0;
    RaycastHit hit;
    for (const Ray& r : rays) hits += world.Raycast(r.origin, r.direction, kRayLength, hit);
    return hits;
}

int OurMoves(CharacterMover& mover, const HitCounter& counter, const std::vector<Move>& moves) {
    // A move may report more than one collider (a runner on the seam of two blocks rests on both).
    std::size_t reported = 0;
    int grounded = 0;
    for (const Move& m : moves) {
        const long before = counter.hits;
        mover.transform().SetPosition(m.feet);
        mover.Move(m.displacement);
        grounded += mover.isGrounded();
        reported += counter.hits > before;
    }
    return reported == moves.size() ? grounded : -1;
}

struct BusyWorld {
    std::vector<SceneObject*> coins;  // the spinning ones
    SceneObject* ball = nullptr;
};

void OurMoveOthers(const BusyWorld& w, int k) {
    for (SceneObject* coin : w.coins) coin->transform().Rotate({0, kCoinSpin, 0});
    Transform& t = w.ball->transform();
    t.RotateAround(t.position(), Vec3::Right(), BallPath::TurnDegrees());
    t.SetPosition(BallPath::At(k));
}

double OurBusyMoves(const BusyWorld& w, CharacterMover& mover, const std::vector<Move>& moves,
                    int& grounded) {
    std::chrono::steady_clock::duration timed{};
    grounded = 0;
    for (int k = 0; k < static_cast<int>(moves.size()); ++k) {
        OurMoveOthers(w, k);
        const auto t0 = std::chrono::steady_clock::now();
        mover.transform().SetPosition(moves[k].feet);
        mover.Move(moves[k].displacement);
        timed += std::chrono::steady_clock::now() - t0;
        grounded += mover.isGrounded();
    }
    return Seconds(timed);
}

// Both sides' answers against the reference, outside any timing.
Check CheckOurs(const PhysicsWorld& world, CharacterMover& mover, const std::vector<Ray>& rays,
                const std::vector<Move>& moves, const Reference& ref) {
    Check check;
    RaycastHit hit;
    for (std::size_t i = 0; i < rays.size(); ++i) {
        const bool h = world.Raycast(rays[i].origin, rays[i].direction, kRayLength, hit);
        check.Ray(ref, i, {h, h ? hit.distance : 0});
    }
    for (std::size_t i = 0; i < moves.size(); ++i) {
        mover.transform().SetPosition(moves[i].feet);
        mover.Move(moves[i].displacement);
        check.Move(ref, i, mover.isGrounded());
    }
    return check;
}

Check CheckBullet(BulletScene& b, const std::vector<Ray>& rays, const std::vector<Move>& moves,
                  const Reference& ref) {
    Check check;
    for (std::size_t i = 0; i < rays.size(); ++i) check.Ray(ref, i, BulletRay(b, rays[i]));
    for (std::size_t i = 0; i < moves.size(); ++i) check.Move(ref, i, BulletSweep(b, moves[i]));
    return check;
}

// One timed part of a round; `ours` marks our side, whose allocations are counted.
struct Timed {
    std::function<double()> run;  // returns the seconds of its timed part
    bool ours = false;
    double best = 1e9;
};

// Every part once a round, in turn, the order reversed every other round so neither side always
// runs first (with its caches warm from the other's turn, or cold).
std::size_t TimeInterleaved(std::vector<Timed>& parts) {
    std::size_t ourAllocs = 0;
    for (int r = 0; r < kRounds; ++r) {
        for (std::size_t n = 0; n < parts.size(); ++n) {
            Timed& p = parts[r % 2 == 0 ? n : parts.size() - 1 - n];
            const std::size_t before = bench::allocations.load();
            p.best = std::min(p.best, p.run());
            if (p.ours) ourAllocs += bench::allocations.load() - before;
        }
    }
    return ourAllocs;
}

template <class F>
double TimeOf(F&& run) {
    const auto t0 = std::chrono::steady_clock::now();
    run();
    return Seconds(std::chrono::steady_clock::now() - t0);
}

void PrintCheck(const char* side, const Check& c) {
    std::printf("  %-34s rays %d of %d wrong, moves %d of %d wrong\n", side, c.rays.wrong, c.rays.compared,
                c.moves.wrong, c.moves.compared);
}

int Run() {
    const Scene scene = MakeScene();
    const std::vector<Ray> rays = MakeRays(scene);
    const std::vector<Move> moves = MakeMoves(scene);

    Engine engine;
    engine.BeginBatch();
    for (const Vec3& b : scene.blocks) {
        SceneObject& o = engine.CreateObject("Ground");
        o.SetTag("Ground");
        o.transform().SetPosition(b);
        o.AddComponent<BoxCollider>();
    }
    BusyWorld busy;
    for (const Vec3& c : scene.coins) {
        SceneObject& o = engine.CreateObject("Coin");
        if (static_cast<int>(busy.coins.size()) < kSpinningCoins) busy.coins.push_back(&o);
        o.SetTag("Coin");
        o.transform().SetPosition(c);
        o.AddComponent<SphereCollider>().radius = 0.3f;
        o.GetComponent<SphereCollider>()->isTrigger = true;
    }
    busy.ball = &engine.CreateObject("Ball");
    busy.ball->transform().SetPosition(kBallStart);
    busy.ball->AddComponent<SphereCollider>().radius = kBallRadius;
    SceneObject& runner = engine.CreateObject("Runner");
    runner.transform().SetPosition(moves.front().feet);
    CharacterMover& mover = runner.AddComponent<CharacterMover>();
    mover.radius = kRadius;
    mover.height = kHeight;
    mover.center = {0, kHeight * 0.5f, 0};
    const HitCounter& counter = runner.AddComponent<HitCounter>();
    engine.EndBatch();
    engine.Frame(kFrame);
    PhysicsWorld& world = engine.physics();
    std::vector<std::unique_ptr<BulletScene>> bullets;
    for (Setup s : kSetups) bullets.push_back(std::make_unique<BulletScene>(scene, s));

    // The ball stands at its start on both sides while the answers are checked.
    const Reference ref = MakeReference(scene, kBallStart, rays, moves);
    const Check ours = CheckOurs(world, mover, rays, moves, ref);
    std::vector<Check> theirs;
    for (auto& b : bullets) theirs.push_back(CheckBullet(*b, rays, moves, ref));

    // Warm-up of the busy frames.
    int ourBusyGrounded = 0;
    OurBusyMoves(busy, mover, moves, ourBusyGrounded);
    std::vector<int> bulletBusyHits(bullets.size());
    for (std::size_t i = 0; i < bullets.size(); ++i)
        BulletBusyMoves(*bullets[i], moves, true, bulletBusyHits[i]);

    int unused = 0;
    std::vector<Timed> parts;
    parts.push_back({[&] { return TimeOf([&] { OurRays(world, rays); }); }, true});
    parts.push_back({[&] { return TimeOf([&] { OurMoves(mover, counter, moves); }); }, true});
    parts.push_back({[&] { return OurBusyMoves(busy, mover, moves, unused); }, true});
    constexpr std::size_t kPerSide = 4;  // rays, quiet moves, busy moves, bare busy sweeps
    for (auto& b : bullets) {
        BulletScene& bs = *b;
        parts.push_back({[&] { return TimeOf([&] { BulletRays(bs, rays); }); }});
        parts.push_back({[&] { return TimeOf([&] { BulletMoves(bs, moves); }); }});
        parts.push_back({[&] { return BulletBusyMoves(bs, moves, true, unused); }});
        parts.push_back({[&] { return BulletBusyMoves(bs, moves, false, unused); }});
    }
    const std::size_t ourAllocs = TimeInterleaved(parts);
    const double step = Best([&] {
                            for (int i = 0; i < 1000; ++i) world.Physics(kFrame);
                        }) /
                        1000;

    auto ns = [](double seconds) { return seconds / kQueries * 1e9; };
    const double ourRays = parts[0].best, ourMoves = parts[1].best, ourBusy = parts[2].best;
    std::printf(
        "scene: %d blocks, %d triggers, 1 ball, 1 capsule; %d queries of each kind, best of %d interleaved "
        "rounds\n",
        kBlocks, kTriggers, kQueries, kRounds);
    std::printf("answers against the exact ones (rays within %g of an edge left out, distances to %g):\n",
                kEdgeMargin, kDistanceTolerance);
    PrintCheck("ours", ours);
    // Bullet's best for a kind of query is its fastest setup that answers that kind right.
    constexpr double kNone = 1e9;
    double bestRays = kNone, bestMoves = kNone, bestBusy = kNone;
    for (std::size_t i = 0; i < bullets.size(); ++i) PrintCheck(Name(kSetups[i]), theirs[i]);
    std::printf("per query, ns: %-34s %8s %8s %8s %8s\n", "", "ray", "move", "busy", "sweep");
    std::printf("  %-46s %8.1f %8.1f %8.1f %8s  (busy grounded %d)\n", "ours", ns(ourRays), ns(ourMoves),
                ns(ourBusy), "", ourBusyGrounded);
    for (std::size_t i = 0; i < bullets.size(); ++i) {
        const Timed* t = &parts[3 + i * kPerSide];
        std::printf("  %-46s %8.1f %8.1f %8.1f %8.1f  (busy hits %d)\n", Name(kSetups[i]), ns(t[0].best),
                    ns(t[1].best), ns(t[2].best), ns(t[3].best), bulletBusyHits[i]);
        if (theirs[i].rays.right()) bestRays = std::min(bestRays, t[0].best);
        if (theirs[i].moves.right()) {
            bestMoves = std::min(bestMoves, t[1].best);
            bestBusy = std::min(bestBusy, t[2].best);
        }
    }
    std::printf("against Bullet's best: quiet move_ratio %.2f\n", bestMoves / ourMoves);
    std::printf("physics step of this scene: %.2f us\n", step * 1e6);
    const bool agree = ours.rays.right() && ours.moves.right() && bestRays < kNone && bestMoves < kNone;
    const double queries = 3.0 * kQueries * kRounds;
    std::printf("{\"ray_ratio\": %.2f, \"move_ratio\": %.2f, \"allocs_per_query\": %.4g, \"agree\": %s}\n",
                bestRays / ourRays, bestBusy / ourBusy, static_cast<double>(ourAllocs) / queries,
                agree ? "true" : "false");
    return 0;
}

}  // namespace
}  // namespace vorla

int main() { return vorla::Run(); }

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
// before its sweep; the bare sweep is printed too. Each timing is the best of several rounds. The last
// line is a JSON object: {"ray_ratio": Bullet time / ours, "move_ratio": likewise for the busy frame,
// "allocs_per_query": ours, over every timed query}.
#include <btBulletCollisionCommon.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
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

// A round returns the time of its timed parts only.
template <class F>
double BestOfParts(F&& run) {
    double best = 1e9;
    for (int r = 0; r < kRounds; ++r) best = std::min(best, run());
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

// ---- Bullet --------------------------------------------------------------------------------------

constexpr int kSolidGroup = 1, kTriggerGroup = 2;

struct BulletScene {
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btCollisionWorld world{&dispatcher, &broadphase, &config};
    btBoxShape box{btVector3(0.5f, 0.5f, 0.5f)};
    btSphereShape coin{0.3f};
    btSphereShape ballShape{kBallRadius};
    btCapsuleShape capsule{kRadius, kHeight - 2 * kRadius};
    std::vector<std::unique_ptr<btCollisionObject>> objects;
    std::vector<btCollisionObject*> coins;
    btCollisionObject* ball = nullptr;

    explicit BulletScene(const Scene& s) {
        for (const Vec3& b : s.blocks) Add(box, b, false);
        for (const Vec3& c : s.coins) coins.push_back(Add(coin, c, true));
        ball = Add(ballShape, kBallStart, false);
        world.updateAabbs();
    }
    ~BulletScene() {
        for (auto& o : objects) world.removeCollisionObject(o.get());
    }
    btCollisionObject* Add(btCollisionShape& shape, Vec3 at, bool trigger) {
        auto o = std::make_unique<btCollisionObject>();
        o->setCollisionShape(&shape);
        o->setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(at.x, at.y, at.z)));
        if (trigger) o->setCollisionFlags(o->getCollisionFlags() | btCollisionObject::CF_NO_CONTACT_RESPONSE);
        world.addCollisionObject(o.get(), trigger ? kTriggerGroup : kSolidGroup,
                                 trigger ? kSolidGroup : kSolidGroup | kTriggerGroup);
        objects.push_back(std::move(o));
        return objects.back().get();
    }
};

int BulletRays(BulletScene& b, const std::vector<Ray>& rays) {
    int hits = 0;
    for (const Ray& r : rays) {
        const btVector3 from(r.origin.x, r.origin.y, r.origin.z);
        const Vec3 end = r.origin + r.direction * 20.0f;
        const btVector3 to(end.x, end.y, end.z);
        btCollisionWorld::ClosestRayResultCallback cb(from, to);
        cb.m_collisionFilterGroup = kSolidGroup;
        cb.m_collisionFilterMask = kSolidGroup;  // triggers are skipped
        b.world.rayTest(from, to, cb);
        hits += cb.hasHit();
    }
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
    for (const Ray& r : rays) hits += world.Raycast(r.origin, r.direction, 20.0f, hit);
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
    BulletScene bullet(scene);

    // Warm-up, which also checks that both answer alike.
    const int ourRayHits = OurRays(world, rays), bulletRayHits = BulletRays(bullet, rays);
    const int ourGrounded = OurMoves(mover, counter, moves), bulletMoveHits = BulletMoves(bullet, moves);

    int ourBusyGrounded = 0, bulletBusyHits = 0;
    OurBusyMoves(busy, mover, moves, ourBusyGrounded);
    BulletBusyMoves(bullet, moves, true, bulletBusyHits);

    const std::size_t allocsBefore = bench::allocations.load();
    const double ourRays = Best([&] { OurRays(world, rays); });
    const double ourMoves = Best([&] { OurMoves(mover, counter, moves); });
    int unused = 0;
    const double ourBusy = BestOfParts([&] { return OurBusyMoves(busy, mover, moves, unused); });
    const std::size_t ourAllocs = bench::allocations.load() - allocsBefore;
    const double bulletRays = Best([&] { BulletRays(bullet, rays); });
    const double bulletMoves = Best([&] { BulletMoves(bullet, moves); });
    const double bulletBusy = BestOfParts([&] { return BulletBusyMoves(bullet, moves, true, unused); });
    const double bulletBusySweep = BestOfParts([&] { return BulletBusyMoves(bullet, moves, false, unused); });
    const double step = Best([&] {
                            for (int i = 0; i < 1000; ++i) world.Physics(kFrame);
                        }) /
                        1000;

    auto ns = [](double seconds) { return seconds / kQueries * 1e9; };
    std::printf(
        "scene: %d blocks, %d triggers, 1 ball, 1 capsule; %d queries of each kind, best of %d rounds\n",
        kBlocks, kTriggers, kQueries, kRounds);
    std::printf("rays : ours %7.1f ns, bullet %7.1f ns per ray  (hits: ours %d, bullet %d)\n", ns(ourRays),
                ns(bulletRays), ourRayHits, bulletRayHits);
    std::printf(
        "quiet moves: ours %7.1f ns, bullet %7.1f ns per move (grounded or hit: ours %d, bullet %d)\n",
        ns(ourMoves), ns(bulletMoves), ourGrounded, bulletMoveHits);
    std::printf("quiet move_ratio: %.2f\n", bulletMoves / ourMoves);
    std::printf(
        "busy moves (%d coins spun, the ball rolled before each): ours %7.1f ns, bullet %7.1f ns with "
        "its upkeep, %7.1f ns sweep alone (grounded or hit: ours %d, bullet %d)\n",
        kSpinningCoins, ns(ourBusy), ns(bulletBusy), ns(bulletBusySweep), ourBusyGrounded, bulletBusyHits);
    std::printf("busy move_ratio against the bare sweep: %.2f\n", bulletBusySweep / ourBusy);
    std::printf("physics step of this scene: %.2f us\n", step * 1e6);
    const double queries = 3.0 * kQueries * kRounds;
    std::printf("{\"ray_ratio\": %.2f, \"move_ratio\": %.2f, \"allocs_per_query\": %.4g}\n",
                bulletRays / ourRays, bulletBusy / ourBusy, static_cast<double>(ourAllocs) / queries);
    return 0;
}

}  // namespace
}  // namespace vorla

int main() { return vorla::Run(); }

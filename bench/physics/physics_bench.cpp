// Our physics against Bullet on one scene: a staircase path of 200 unit blocks (runs of ten along +z
// and +x in turn), 40 coin triggers above it and one runner capsule. Times, in one run, 10,000 ray casts
// of length 20 (half straight down, half forward and slightly down along the run) and 10,000 capsule
// moves made as the runner makes them: the position just advanced along the run, then one frame's
// vertical move under gravity; Bullet's counterpart of a move is the capsule sweep for the same
// displacement. Each timing is the best of several rounds. The last line is a JSON object:
// {"ray_ratio": Bullet time / ours, "move_ratio": likewise, "allocs_per_query": ours}.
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
    btCapsuleShape capsule{kRadius, kHeight - 2 * kRadius};
    std::vector<std::unique_ptr<btCollisionObject>> objects;

    explicit BulletScene(const Scene& s) {
        for (const Vec3& b : s.blocks) Add(box, b, false);
        for (const Vec3& c : s.coins) Add(coin, c, true);
        world.updateAabbs();
    }
    ~BulletScene() {
        for (auto& o : objects) world.removeCollisionObject(o.get());
    }
    void Add(btCollisionShape& shape, Vec3 at, bool trigger) {
        auto o = std::make_unique<btCollisionObject>();
        o->setCollisionShape(&shape);
        o->setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(at.x, at.y, at.z)));
        if (trigger) o->setCollisionFlags(o->getCollisionFlags() | btCollisionObject::CF_NO_CONTACT_RESPONSE);
        world.addCollisionObject(o.get(), trigger ? kTriggerGroup : kSolidGroup,
                                 trigger ? kSolidGroup : kSolidGroup | kTriggerGroup);
        objects.push_back(std::move(o));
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

int BulletMoves(BulletScene& b, const std::vector<Move>& moves) {
    int hits = 0;
    for (const Move& m : moves) {
        const Vec3 c = m.feet + Vec3{0, kHeight * 0.5f, 0};
        const Vec3 e = c + m.displacement;
        const btTransform from(btQuaternion::getIdentity(), btVector3(c.x, c.y, c.z));
        const btTransform to(btQuaternion::getIdentity(), btVector3(e.x, e.y, e.z));
        btCollisionWorld::ClosestConvexResultCallback cb(from.getOrigin(), to.getOrigin());
        cb.m_collisionFilterGroup = kSolidGroup;
        cb.m_collisionFilterMask = kSolidGroup;
        b.world.convexSweepTest(&b.capsule, from, to, cb, 0.0f);
        hits += cb.hasHit();
    }
    return hits;
}

// ---- Ours -----------------------------------------------------------------------------------------

int OurRays(const PhysicsWorld& world, const std::vector<Ray>& rays) {
    int hits = 0;
    RaycastHit hit;
    for (const Ray& r : rays) hits += world.Raycast(r.origin, r.direction, 20.0f, hit);
    return hits;
}

int OurMoves(CharacterMover& mover, const HitCounter& counter, const std::vector<Move>& moves) {
    const long before = counter.hits;
    int grounded = 0;
    for (const Move& m : moves) {
        mover.transform().SetPosition(m.feet);
        mover.Move(m.displacement);
        grounded += mover.isGrounded();
    }
    return counter.hits - before == static_cast<long>(moves.size()) ? grounded : -1;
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
    SceneObject* firstCoin = nullptr;
    for (const Vec3& c : scene.coins) {
        SceneObject& o = engine.CreateObject("Coin");
        if (!firstCoin) firstCoin = &o;
        o.SetTag("Coin");
        o.transform().SetPosition(c);
        o.AddComponent<SphereCollider>().radius = 0.3f;
        o.GetComponent<SphereCollider>()->isTrigger = true;
    }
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

    const std::size_t allocsBefore = bench::allocations.load();
    const double ourRays = Best([&] { OurRays(world, rays); });
    const double ourMoves = Best([&] { OurMoves(mover, counter, moves); });
    const std::size_t ourAllocs = bench::allocations.load() - allocsBefore;
    // The same moves while something else moves between them (a coin spinning), so that each one first
    // polls every collider for moves, as in a busy frame.
    const double busyMoves = Best([&] {
        for (const Move& m : moves) {
            firstCoin->transform().Rotate({0, 1, 0});
            mover.transform().SetPosition(m.feet);
            mover.Move(m.displacement);
        }
    });
    const double bulletRays = Best([&] { BulletRays(bullet, rays); });
    const double bulletMoves = Best([&] { BulletMoves(bullet, moves); });
    const double step = Best([&] {
                            for (int i = 0; i < 1000; ++i) world.Physics(kFrame);
                        }) /
                        1000;

    std::printf("scene: %d blocks, %d triggers, 1 capsule; %d queries of each kind, best of %d rounds\n",
                kBlocks, kTriggers, kQueries, kRounds);
    std::printf("rays : ours %7.1f ns, bullet %7.1f ns per ray  (hits: ours %d, bullet %d)\n",
                ourRays / kQueries * 1e9, bulletRays / kQueries * 1e9, ourRayHits, bulletRayHits);
    std::printf("moves: ours %7.1f ns, bullet %7.1f ns per move (grounded or hit: ours %d, bullet %d)\n",
                ourMoves / kQueries * 1e9, bulletMoves / kQueries * 1e9, ourGrounded, bulletMoveHits);
    std::printf("moves in a busy world (another object moved before each): ours %.1f ns per move\n",
                busyMoves / kQueries * 1e9);
    std::printf("physics step of this scene: %.2f us\n", step * 1e6);
    const double queries = 2.0 * kQueries * kRounds;
    std::printf("{\"ray_ratio\": %.2f, \"move_ratio\": %.2f, \"allocs_per_query\": %.4g}\n",
                bulletRays / ourRays, bulletMoves / ourMoves, static_cast<double>(ourAllocs) / queries);
    return 0;
}

}  // namespace
}  // namespace vorla

int main() { return vorla::Run(); }

// Physics server: colliders, character movers, rigid bodies, triggers and ray casts.
//
// One step per frame, before the frame steps: rigid bodies move, then trigger overlaps are found and
// their changes reported ("enter" when a pair starts to overlap, "exit" when it parts), ordered by the
// pair's collider ids. Queries (ray casts, mover moves) may come at any time and see every object
// where it is now. Nothing allocates once every collider has been live once and the scratch lists
// have grown to the level's size.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/engine_system.h"
#include "platform/physics/broad_phase.h"
#include "platform/physics/capsule_slide.h"
#include "platform/physics/character_mover.h"
#include "platform/physics/collider.h"

namespace vorla {

class Engine;
class RigidBody;
class SceneObject;
class Transform;

struct RaycastHit {
    Collider* collider = nullptr;
    SceneObject* sceneObject = nullptr;
    Vec3 point;
    Vec3 normal;
    float distance = 0;
};

class PhysicsWorld : public EngineSystem {
public:
    explicit PhysicsWorld(Engine& engine);
    ~PhysicsWorld() override;
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    // The first solid collider met from origin along direction within length; triggers and colliders
    // the ray starts inside are skipped. Equal distances go to the older collider.
    bool Raycast(Vec3 origin, Vec3 direction, float length, RaycastHit& out,
                 std::uint32_t layerMask = Collider::kAllLayers) const;

    Vec3 gravity() const { return gravity_; }
    void SetGravity(Vec3 g) { gravity_ = g; }

    void Physics(float dt) override;

    std::size_t activeColliderCount() const { return watched_.size(); }

private:
    friend class Collider;
    friend class CharacterMover;
    friend class RigidBody;

    struct Proxy {
        Collider* collider = nullptr;
        const Transform* transform = nullptr;
        WorldShape shape;
        Aabb bounds;
        CellRange cells;
        std::uint32_t id = 0;
        std::uint32_t layer = 0;
        std::uint32_t stamp = 0;  // last query that visited it
        int watch = -1;           // index in watched_ while active
        int trigger = -1;         // index in triggers_ while an active trigger
        bool isTrigger = false;
        bool inGrid = false;
    };
    // Active colliders, polled for moves: compact so the poll stays in cache.
    struct Watch {
        const Transform* transform;
        std::uint32_t version;
        int proxy;
    };
    struct Pair {
        std::uint32_t lo, hi;  // collider ids
        Collider* a;           // the one with id lo
        Collider* b;
        bool operator<(const Pair& o) const { return lo != o.lo ? lo < o.lo : hi < o.hi; }
        bool operator==(const Pair& o) const { return lo == o.lo && hi == o.hi; }
    };
    struct TriggerEvent {
        Pair pair;
        bool enter;
    };

    // Colliders.
    void Register(Collider& c);
    void Unregister(Collider& c);
    void Activate(Collider& c);
    void Deactivate(Collider& c);
    void Resolve(int proxy) const;
    void Update(int proxy) const;
    void Refresh() const;
    bool OnlyMoverMoved(const CharacterMover& mover) const;
    void TakeSnapshot(CharacterMover& mover) const;
    void RemoveFromTriggers(Proxy& p) const;

    // Rigid bodies.
    void AddBody(RigidBody& body);
    void RemoveBody(RigidBody& body);
    std::uint32_t NextId() { return nextId_++; }

    // Queries.
    void GatherSolids(const Aabb& region, const SceneObject& self, const Collider* asker,
                      std::vector<SolidCandidate>& out) const;
    template <class Visit>
    void ForEachInRegion(const Aabb& region, Visit&& visit) const;
    void MoveMover(CharacterMover& mover, Vec3 displacement);

    // Triggers.
    void FindPairs();
    void ReportTriggers();
    void DropPairs(const Collider& c);
    bool HasPair(const Pair& p) const;

    Engine& engine_;
    Vec3 gravity_{0, -9.81f, 0};
    std::uint32_t nextId_ = 1;

    // Query state, brought up to date by const queries too.
    mutable std::vector<Proxy> proxies_;
    mutable std::vector<int> freeProxies_;
    mutable std::vector<Watch> watched_;
    mutable std::vector<int> pending_;  // active but not yet read
    mutable std::vector<int> triggers_;
    mutable BroadPhase grid_;
    mutable std::uint32_t stamp_ = 0;
    mutable std::uint32_t polledAt_ = 0;  // the engine's transform changes at the last full poll
    mutable bool polled_ = false;

    std::vector<RigidBody*> bodies_;  // active ones, by id

    std::vector<Pair> pairs_;
    std::vector<Pair> newPairs_;
    std::vector<TriggerEvent> events_;

    std::vector<SolidCandidate> candidates_;
    std::vector<SlideContact> contacts_;
    std::vector<std::vector<MoverHit>> hitStack_;  // one list per nesting depth of moves
    int hitDepth_ = 0;
};

}  // namespace vorla

// SPDX-License-Identifier: MIT
// Physics server: colliders, character movers, rigid bodies, triggers and ray casts.
//
// One step per frame, before the frame steps: rigid bodies move, then trigger overlaps are found and
// their changes reported ("enter" when a pair starts to overlap, "exit" when it parts), ordered by the
// pair's collider ids. Queries (ray casts, mover moves) may come at any time and see every object
// where it is now. Nothing allocates once every collider has been live once and the scratch lists
// have grown to the level's size.
//
// The engine queues each transform that carries a live collider the first time it moves after the
// world last looked (the transform's physics slot), so bringing the world up to date costs what moved,
// however many colliders lie still. Queries never see triggers, so moved triggers wait for the step.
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

    std::size_t activeColliderCount() const { return active_.size(); }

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
        int active = -1;          // index in active_ while active
        int trigger = -1;         // index in triggers_ while an active trigger
        int next = -1;            // the next active proxy on the same transform
        bool isTrigger = false;
        bool inGrid = false;
    };
    // A transform carrying active colliders; the transform holds the slot's index.
    struct Slot {
        SceneObject* object = nullptr;  // null while free
        int first = -1;                 // its active proxies, chained by Proxy::next
        int solids = 0;                 // of those, the ones read and solid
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
    // Brings every solid outside `asker`'s subtree up to date for a query by it. Moved transforms
    // carrying only triggers wait for the step, those in that subtree for another query: queries
    // never meet triggers, nor the asker itself.
    void RefreshSolids(const SceneObject* asker = nullptr) const;
    // Everything, for the step.
    void RefreshAll() const;
    void ResolvePending() const;
    void UpdateSlot(const Slot& slot) const;
    void RemoveFromTriggers(Proxy& p) const;
    void Watch(int proxy);
    void Unwatch(int proxy);

    // Rigid bodies.
    void AddBody(RigidBody& body);
    void RemoveBody(RigidBody& body);
    std::uint32_t NextId() { return nextId_++; }

    // Queries.
    void GatherSolids(const Aabb& region, const SceneObject& self, const Collider* asker,
                      std::vector<SolidCandidate>& out) const;
    // Visits each collider whose bounds overlap the region and pass `near`, a test on bounds alone.
    template <class Near, class Visit>
    void ForEachInRegion(const Aabb& region, Near&& near, Visit&& visit) const;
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
    mutable std::vector<int> active_;         // proxies of active colliders
    mutable std::vector<Aabb> activeBounds_;  // their bounds, by the same index; empty until read
    mutable std::vector<Slot> slots_;
    mutable std::vector<int> freeSlots_;
    mutable std::vector<int> deferred_;  // queued slots of triggers only, left for the step
    mutable std::vector<int> pending_;   // active but not yet read
    mutable std::vector<int> triggers_;
    mutable BroadPhase grid_;
    mutable std::uint32_t stamp_ = 0;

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

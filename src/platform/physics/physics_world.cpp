// SPDX-License-Identifier: MIT
#include "platform/physics/physics_world.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/behaviour.h"
#include "platform/engine.h"
#include "platform/physics/rigid_body.h"
#include "platform/scene_object.h"

namespace vorla {

namespace {

constexpr float kInfinity = std::numeric_limits<float>::infinity();
constexpr float kOverlapSlop = 1e-4f;   // faces that merely touch do not overlap
constexpr float kGroundNormal = 0.01f;  // a contact whose normal points up at all is ground
constexpr int kMaxRegionCells = 64;     // beyond this a region query polls every collider
// Overlaps nothing: the bounds of a collider not yet read.
constexpr Aabb kNoBounds{{kInfinity, kInfinity, kInfinity}, {-kInfinity, -kInfinity, -kInfinity}};
// A mover reports what it rests on this close at the start of a move, even when the move leaves it:
// a runner that jumps in the frame it reached a block has touched that block. Well above the gap a
// move keeps, so a floor a hair lower still counts.
constexpr float kRestingReach = 0.01f;

bool SameHierarchy(const SceneObject& a, const SceneObject& b) {
    for (const SceneObject* o = &a; o; o = o->parent())
        if (o == &b) return true;
    for (const SceneObject* o = &b; o; o = o->parent())
        if (o == &a) return true;
    return false;
}

bool InSubtree(const SceneObject& o, const SceneObject& root) {
    for (const SceneObject* p = &o; p; p = p->parent())
        if (p == &root) return true;
    return false;
}

bool Live(const Collider* c) { return c->id() != 0 && c->isActiveAndEnabled(); }

float Sum(Vec3 v) { return std::fabs(v.x) + std::fabs(v.y) + std::fabs(v.z); }

// The slab between a box trigger's two nearest faces. A wall of a trigger turned across the path has
// bounds far larger than itself, and most of what they take in lies wholly beyond those faces: a test
// on the other collider's bounds turns that away before the exact test. The margin stays well above
// what rounding can move either test by at these coordinates, so it only turns away pairs the exact
// test would.
struct Slab {
    bool any = false;
    Vec3 center, axis, absAxis;
    float half = 0;

    static Slab Of(const WorldShape& s) {
        Slab slab;
        if (s.kind != WorldShape::Kind::Box) return slab;
        int k = 0;
        for (int i = 1; i < 3; ++i)
            if (s.half[i] < s.half[k]) k = i;
        slab.any = true;
        slab.center = s.center;
        slab.axis = s.axis[k];
        slab.absAxis = {std::fabs(slab.axis.x), std::fabs(slab.axis.y), std::fabs(slab.axis.z)};
        slab.half = s.half[k];
        return slab;
    }
    bool Excludes(const Aabb& b) const {
        if (!any) return false;
        const Vec3 mid = (b.min + b.max) * 0.5f;
        const Vec3 extent = (b.max - b.min) * 0.5f;
        const float margin = 0.01f + 1e-5f * (Sum(center) + Sum(mid) + Sum(extent));
        return std::fabs(Dot(mid - center, axis)) > half + Dot(extent, absAxis) + margin;
    }
};

// Reports go to every behaviour of the object that is active and enabled at the moment of the report;
// components may be added meanwhile, so by index.
template <class Report>
void TellBehaviours(SceneObject& object, Report&& report) {
    const auto& components = object.components();
    for (std::size_t i = 0; i < components.size(); ++i)
        if (Behaviour* b = components[i]->AsBehaviour(); b && b->isActiveAndEnabled()) report(*b);
}

template <class T>
void InsertionSort(std::vector<T>& v) {
    for (std::size_t i = 1; i < v.size(); ++i)
        for (std::size_t j = i; j > 0 && v[j].id < v[j - 1].id; --j) std::swap(v[j], v[j - 1]);
}

}  // namespace

PhysicsWorld::PhysicsWorld(Engine& engine) : engine_(engine) {
    hitStack_.resize(4);
    for (auto& hits : hitStack_) hits.reserve(16);
    candidates_.reserve(64);
    contacts_.reserve(64);
    // Room for a level's colliders and contacts, so play never grows these lists.
    for (auto* list : {&freeProxies_, &freeSlots_, &deferred_, &pending_}) list->reserve(512);
    proxies_.reserve(2048);
    active_.reserve(2048);
    activeBounds_.reserve(2048);
    slots_.reserve(2048);
    triggers_.reserve(512);
    bodies_.reserve(64);
    pairs_.reserve(512);
    newPairs_.reserve(512);
    events_.reserve(256);
}

// The engine detaches every collider and body before its servers go.
PhysicsWorld::~PhysicsWorld() = default;

// ---- Colliders ------------------------------------------------------------------------------------

void PhysicsWorld::Register(Collider& c) {
    int slot;
    if (!freeProxies_.empty()) {
        slot = freeProxies_.back();
        freeProxies_.pop_back();
    } else {
        slot = static_cast<int>(proxies_.size());
        proxies_.emplace_back();
    }
    c.world_ = this;
    c.id_ = NextId();
    c.proxy_ = slot;
    Proxy& p = proxies_[slot];
    p = Proxy{};
    p.collider = &c;
    p.transform = &c.transform();
    p.id = c.id_;
}

void PhysicsWorld::Unregister(Collider& c) {
    if (c.proxy_ < 0) return;
    if (proxies_[c.proxy_].active >= 0) Deactivate(c);
    proxies_[c.proxy_] = Proxy{};
    freeProxies_.push_back(c.proxy_);
    c.proxy_ = -1;
    c.world_ = nullptr;
    c.id_ = 0;
}

void PhysicsWorld::Activate(Collider& c) {
    Proxy& p = proxies_[c.proxy_];
    if (p.active >= 0) return;
    p.active = static_cast<int>(active_.size());
    active_.push_back(c.proxy_);
    activeBounds_.push_back(kNoBounds);
    Watch(c.proxy_);
    // Read on first use, so fields set right after the collider went live count.
    pending_.push_back(c.proxy_);
}

void PhysicsWorld::Deactivate(Collider& c) {
    Proxy& p = proxies_[c.proxy_];
    if (p.active < 0) return;
    const int last = active_.back();
    active_[p.active] = last;
    activeBounds_[p.active] = activeBounds_.back();
    proxies_[last].active = p.active;
    active_.pop_back();
    activeBounds_.pop_back();
    p.active = -1;
    Unwatch(c.proxy_);
    if (p.inGrid) grid_.Remove(c.proxy_, p.cells);
    p.inGrid = false;
    RemoveFromTriggers(p);
    pending_.erase(std::remove(pending_.begin(), pending_.end(), c.proxy_), pending_.end());
    DropPairs(c);
}

// Hangs the proxy on its transform's slot, giving the transform one if it has none.
void PhysicsWorld::Watch(int index) {
    Proxy& p = proxies_[index];
    SceneObject& object = p.collider->sceneObject();
    Transform& t = object.transform();
    if (t.physicsSlot_ < 0) {
        if (freeSlots_.empty()) {
            freeSlots_.push_back(static_cast<int>(slots_.size()));
            slots_.emplace_back();
            // Room for every slot to be queued at once, so moves never grow the queues during play.
            engine_.physicsMoves_.reserve(slots_.capacity());
            deferred_.reserve(slots_.capacity());
        }
        t.physicsSlot_ = freeSlots_.back();
        freeSlots_.pop_back();
        t.physicsQueued_ = false;
        slots_[t.physicsSlot_].object = &object;
    }
    Slot& slot = slots_[t.physicsSlot_];
    p.next = slot.first;
    slot.first = index;
}

void PhysicsWorld::Unwatch(int index) {
    Proxy& p = proxies_[index];
    Transform& t = p.collider->transform();
    Slot& slot = slots_[t.physicsSlot_];
    for (int* link = &slot.first; *link >= 0; link = &proxies_[*link].next) {
        if (*link != index) continue;
        *link = p.next;
        break;
    }
    p.next = -1;
    if (p.inGrid && !p.isTrigger) --slot.solids;
    if (slot.first >= 0) return;
    // A queue entry may outlive the slot: draining skips free slots and rereads reused ones, which is
    // harmless.
    slot.object = nullptr;
    freeSlots_.push_back(t.physicsSlot_);
    t.physicsSlot_ = -1;
    t.physicsQueued_ = false;
}

void PhysicsWorld::RemoveFromTriggers(Proxy& p) const {
    if (p.trigger < 0) return;
    const int last = triggers_.back();
    triggers_[p.trigger] = last;
    proxies_[last].trigger = p.trigger;
    triggers_.pop_back();
    p.trigger = -1;
}

void PhysicsWorld::Resolve(int index) const {
    Proxy& p = proxies_[index];
    if (p.active < 0 || p.inGrid) return;
    p.isTrigger = p.collider->blocksNothing();
    p.layer = p.collider->layer & 31;
    p.shape = p.collider->WorldShapeNow();
    p.bounds = BoundsOf(p.shape);
    activeBounds_[p.active] = p.bounds;
    p.cells = grid_.RangeOf(p.bounds);
    grid_.Insert(index, p.cells);
    p.inGrid = true;
    if (p.isTrigger) {
        p.trigger = static_cast<int>(triggers_.size());
        triggers_.push_back(index);
    } else {
        const int s = p.transform->physicsSlot_;
        ++slots_[s].solids;
        // A slot left for the step must be read at the next query now that it carries a solid.
        if (p.transform->physicsQueued_) engine_.physicsMoves_.push_back(s);
    }
}

void PhysicsWorld::Update(int index) const {
    Proxy& p = proxies_[index];
    p.shape = p.collider->WorldShapeNow();
    const Aabb bounds = BoundsOf(p.shape);
    // Many moves leave the bounds where they were (a spinning coin, a block set down again), and so
    // the cells: those need no new cells.
    const bool sameCells = bounds == p.bounds;
    p.bounds = bounds;
    activeBounds_[p.active] = bounds;
    if (sameCells) return;
    const CellRange cells = grid_.RangeOf(p.bounds);
    if (cells == p.cells) return;
    grid_.Remove(index, p.cells);
    grid_.Insert(index, cells);
    p.cells = cells;
}

void PhysicsWorld::ResolvePending() const {
    if (pending_.empty()) return;
    for (const int index : pending_) Resolve(index);
    pending_.clear();
}

void PhysicsWorld::UpdateSlot(const Slot& slot) const {
    slot.object->transform().physicsQueued_ = false;
    for (int index = slot.first; index >= 0; index = proxies_[index].next)
        if (proxies_[index].inGrid) Update(index);
}

void PhysicsWorld::RefreshSolids(const SceneObject* asker) const {
    ResolvePending();
    std::vector<int>& moves = engine_.physicsMoves_;
    std::size_t kept = 0;
    for (const int s : moves) {
        const Slot& slot = slots_[s];
        if (!slot.object) continue;  // freed since it was queued
        if (slot.solids == 0)
            deferred_.push_back(s);  // still marked queued, so its moves add nothing meanwhile
        else if (asker && InSubtree(*slot.object, *asker))
            moves[kept++] = s;
        else
            UpdateSlot(slot);
    }
    moves.resize(kept);
}

void PhysicsWorld::RefreshAll() const {
    ResolvePending();
    std::vector<int>& moves = engine_.physicsMoves_;
    for (const int s : moves)
        if (slots_[s].object) UpdateSlot(slots_[s]);
    moves.clear();
    for (const int s : deferred_)
        if (slots_[s].object) UpdateSlot(slots_[s]);
    deferred_.clear();
}

// ---- Rigid bodies ---------------------------------------------------------------------------------

void PhysicsWorld::AddBody(RigidBody& body) {
    const auto at =
        std::lower_bound(bodies_.begin(), bodies_.end(), &body,
                         [](const RigidBody* a, const RigidBody* b) { return a->id() < b->id(); });
    if (at != bodies_.end() && *at == &body) return;
    bodies_.insert(at, &body);
}

void PhysicsWorld::RemoveBody(RigidBody& body) {
    bodies_.erase(std::remove(bodies_.begin(), bodies_.end(), &body), bodies_.end());
}

// ---- Queries --------------------------------------------------------------------------------------

template <class Near, class Visit>
void PhysicsWorld::ForEachInRegion(const Aabb& region, Near&& near, Visit&& visit) const {
    const std::uint32_t stamp = ++stamp_;
    auto consider = [&](int index) {
        Proxy& p = proxies_[index];
        if (p.stamp == stamp) return;
        p.stamp = stamp;
        if (p.bounds.Overlaps(region) && near(p.bounds)) visit(index, p);
    };
    const CellRange r = grid_.RangeOf(region);
    const long cells = static_cast<long>(r.x1 - r.x0 + 1) * (r.z1 - r.z0 + 1);
    if (cells > kMaxRegionCells) {
        // Each collider once, so no stamps; the bounds lie side by side, so the proxies left out are
        // never touched.
        for (std::size_t k = 0; k < active_.size(); ++k)
            if (activeBounds_[k].Overlaps(region) && near(activeBounds_[k]))
                visit(active_[k], proxies_[active_[k]]);
        return;
    }
    for (const int index : grid_.oversize()) consider(index);
    for (int x = r.x0; x <= r.x1; ++x)
        for (int z = r.z0; z <= r.z1; ++z)
            for (const int index : grid_.Bucket(x, z)) consider(index);
}

void PhysicsWorld::GatherSolids(const Aabb& region, const SceneObject& self, const Collider* asker,
                                std::vector<SolidCandidate>& out) const {
    out.clear();
    ForEachInRegion(
        region, [](const Aabb&) { return true; },
        [&](int, Proxy& p) {
            if (p.isTrigger || (asker && !asker->Meets(*p.collider))) return;
            if (InSubtree(p.collider->sceneObject(), self)) return;
            SolidCandidate c;
            c.collider = p.collider;
            c.shape = &p.shape;
            c.id = p.id;
            out.push_back(c);
        });
    InsertionSort(out);
}

bool PhysicsWorld::Raycast(Vec3 origin, Vec3 direction, float length, RaycastHit& out,
                           std::uint32_t layerMask) const {
    const float len2 = Dot(direction, direction);
    if (!(length > 0) || !(len2 > 1e-20f)) return false;
    const Vec3 dir = direction / std::sqrt(len2);
    RefreshSolids();

    const Vec3 inv{1.0f / dir.x, 1.0f / dir.y, 1.0f / dir.z};
    const std::uint32_t stamp = ++stamp_;
    float bestT = length;
    const Proxy* best = nullptr;
    Vec3 bestNormal;
    auto test = [&](int index) {
        Proxy& p = proxies_[index];
        if (p.stamp == stamp) return;
        p.stamp = stamp;
        if (p.isTrigger || !((layerMask >> p.layer) & 1u)) return;
        if (!RayAabb(p.bounds, origin, inv, bestT)) return;
        float t;
        Vec3 n;
        if (!RayShape(p.shape, origin, dir, bestT, t, n)) return;
        if (best && (t > bestT || (t == bestT && p.id > best->id))) return;
        bestT = t;
        best = &p;
        bestNormal = n;
    };
    for (const int index : grid_.oversize()) test(index);

    // Walk the cells under the ray in order (Amanatides and Woo); stop once the best hit lies before
    // the cell being left, since anything nearer would have been in a cell already seen.
    const float cs = BroadPhase::kCellSize;
    int x = grid_.Cell(origin.x), z = grid_.Cell(origin.z);
    const Vec3 end = origin + dir * length;
    const int endX = grid_.Cell(end.x), endZ = grid_.Cell(end.z);
    const int stepX = dir.x > 0 ? 1 : -1, stepZ = dir.z > 0 ? 1 : -1;
    const float inf = std::numeric_limits<float>::infinity();
    const float deltaX = dir.x != 0 ? cs / std::fabs(dir.x) : inf;
    const float deltaZ = dir.z != 0 ? cs / std::fabs(dir.z) : inf;
    float nextX = dir.x != 0 ? ((stepX > 0 ? (x + 1) * cs : x * cs) - origin.x) / dir.x : inf;
    float nextZ = dir.z != 0 ? ((stepZ > 0 ? (z + 1) * cs : z * cs) - origin.z) / dir.z : inf;
    const int maxCells = std::abs(endX - x) + std::abs(endZ - z) + 1;
    for (int visited = 0; visited < maxCells; ++visited) {
        for (const int index : grid_.Bucket(x, z)) test(index);
        const float leave = std::min(nextX, nextZ);
        if ((best && bestT <= leave) || (x == endX && z == endZ)) break;
        if (nextX < nextZ) {
            x += stepX;
            nextX += deltaX;
        } else {
            z += stepZ;
            nextZ += deltaZ;
        }
    }
    if (!best) return false;
    out.collider = best->collider;
    out.sceneObject = &best->collider->sceneObject();
    out.point = origin + dir * bestT;
    out.normal = bestNormal;
    out.distance = bestT;
    return true;
}

void PhysicsWorld::MoveMover(CharacterMover& mover, Vec3 displacement) {
    RefreshSolids(&mover.sceneObject());
    const Capsule start = mover.WorldShapeNow().capsule;
    const Aabb region = SweptBounds(start, displacement).Expanded(kSkin + 0.05f);
    GatherSolids(region, mover.sceneObject(), &mover, candidates_);
    contacts_.clear();
    const Vec3 shift = SlideCapsule(start, displacement, candidates_, contacts_, kRestingReach);
    if (shift != Vec3{}) mover.transform().Translate(shift);

    if (hitDepth_ == static_cast<int>(hitStack_.size())) hitStack_.emplace_back();
    const int depth = hitDepth_++;
    hitStack_[depth].clear();
    const float len = Length(displacement);
    const Vec3 dir = len > 0 ? displacement / len : Vec3{};
    bool grounded = false;
    for (const SlideContact& c : contacts_) {
        // A floor left behind does not make the move end on ground.
        grounded = grounded || (!c.resting && c.normal.y > kGroundNormal);
        auto& hits = hitStack_[depth];
        const bool seen = std::any_of(hits.begin(), hits.end(),
                                      [&](const MoverHit& h) { return h.collider == c.collider; });
        if (!seen)
            hits.push_back({c.collider, &c.collider->sceneObject(), c.point, c.normal, dir, c.travelled});
    }
    mover.grounded_ = grounded;

    // Reports last: a behaviour may move, switch off or hand back anything, this mover included.
    for (std::size_t i = 0; i < hitStack_[depth].size(); ++i) {
        if (!mover.isActiveAndEnabled()) break;
        const MoverHit hit = hitStack_[depth][i];
        if (!Live(hit.collider)) continue;
        TellBehaviours(mover.sceneObject(), [&](Behaviour& b) { b.OnMoverHit(hit); });
    }
    --hitDepth_;
}

// ---- The step -------------------------------------------------------------------------------------

void PhysicsWorld::Physics(float dt) {
    for (std::size_t i = 0; i < bodies_.size(); ++i) {
        RigidBody& body = *bodies_[i];
        if (!body.isKinematic) body.Step(*this, dt);
    }
    RefreshAll();
    FindPairs();
    ReportTriggers();
}

void PhysicsWorld::FindPairs() {
    newPairs_.clear();
    for (const int t : triggers_) {
        const Proxy& tp = proxies_[t];
        const Slab slab = Slab::Of(tp.shape);
        // The slab goes first: it needs only the bounds, which lie packed for a wide trigger.
        const auto near = [&](const Aabb& bounds) { return !slab.Excludes(bounds); };
        ForEachInRegion(tp.bounds, near, [&](int index, const Proxy& op) {
            if (index == t) return;
            // Two triggers meet once, from the older one.
            if (op.isTrigger && op.id < tp.id) return;
            if (!tp.collider->Meets(*op.collider)) return;
            if (SameHierarchy(tp.collider->sceneObject(), op.collider->sceneObject())) return;
            if (!ShapesOverlap(tp.shape, op.shape, kOverlapSlop)) return;
            if (tp.id < op.id)
                newPairs_.push_back({tp.id, op.id, tp.collider, op.collider});
            else
                newPairs_.push_back({op.id, tp.id, op.collider, tp.collider});
        });
    }
    std::sort(newPairs_.begin(), newPairs_.end());
}

void PhysicsWorld::ReportTriggers() {
    // Merge the old and new sorted lists: pairs only in the new one entered, only in the old one left.
    events_.clear();
    std::size_t i = 0, j = 0;
    while (i < pairs_.size() || j < newPairs_.size()) {
        if (j == newPairs_.size() || (i < pairs_.size() && pairs_[i] < newPairs_[j])) {
            events_.push_back({pairs_[i++], false});
        } else if (i == pairs_.size() || newPairs_[j] < pairs_[i]) {
            events_.push_back({newPairs_[j++], true});
        } else {
            ++i;
            ++j;
        }
    }
    pairs_.swap(newPairs_);

    for (std::size_t k = 0; k < events_.size(); ++k) {
        const TriggerEvent e = events_[k];
        // A report may switch off, hand back or destroy either side; such pairs were dropped silently.
        auto stillOn = [&] { return Live(e.pair.a) && Live(e.pair.b) && (!e.enter || HasPair(e.pair)); };
        if (!stillOn()) continue;
        TellBehaviours(e.pair.a->sceneObject(), [&](Behaviour& b) {
            if (e.enter)
                b.OnTriggerEnter(*e.pair.b);
            else
                b.OnTriggerExit(*e.pair.b);
        });
        if (!stillOn()) continue;
        TellBehaviours(e.pair.b->sceneObject(), [&](Behaviour& b) {
            if (e.enter)
                b.OnTriggerEnter(*e.pair.a);
            else
                b.OnTriggerExit(*e.pair.a);
        });
    }
}

void PhysicsWorld::DropPairs(const Collider& c) {
    pairs_.erase(
        std::remove_if(pairs_.begin(), pairs_.end(), [&](const Pair& p) { return p.a == &c || p.b == &c; }),
        pairs_.end());
}

bool PhysicsWorld::HasPair(const Pair& p) const {
    return std::binary_search(pairs_.begin(), pairs_.end(), p);
}

}  // namespace vorla

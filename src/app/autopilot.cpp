// SPDX-License-Identifier: MIT
#include "app/autopilot.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <string>
#include <vector>

#include "flow/game_manager.h"
#include "hazards/hazard_kind.h"
#include "platform/engine.h"
#include "platform/physics/character_mover.h"
#include "platform/physics/collider.h"
#include "platform/time.h"
#include "player/camera_controller.h"
#include "player/player_controller.h"

namespace vorla {

namespace {

constexpr int kHorizon = 180;  // frames each plan is played forward: three seconds at 60 fps
constexpr int kTail = 90;      // frames a plan may take beyond the horizon to come down
constexpr int kFineTaps = 8;   // later taps of a plan tried at every frame, counted back from the latest
// Before those, taps from the ground every few frames, double jumps every few more; in the first
// quick look, half as many.
constexpr int kGroundStride = 3;
constexpr int kAirStride = 4;
constexpr int kMaxTaps = 6;  // taps one plan may hold within the horizon
// Simulated frame steps per decision, whatever happens: most for the careful margins.
constexpr int kDecisionBudget = 64000;
constexpr int kLevelBudgets[] = {40000, 16000, 12000, 12000};
constexpr float kLookBehind = 1.5f;
constexpr float kLookAhead = 26;        // units along the run: the horizon's run and a stair's ray
constexpr float kMovingLookAhead = 50;  // what flies towards the runner comes from further
constexpr float kSkin = 0.002f;         // how far a mover rests above what it stands on
constexpr float kTouch = 0.01f;         // a mover reports what lies this close to it
constexpr float kStepUp = 0.02f;        // a top this little above the feet still catches them
constexpr float kFallRay = 20;          // the runner's fall check looks this far down
constexpr float kNoBall = 1e9f;         // the gap to a fireball not yet rolling
constexpr int kMaxChasers = 4;          // mini enemies played as chasers; others move in straight lines
constexpr float kChaserProbe = 0.7f;    // how far ahead of a mini enemy its ground probe looks
constexpr float kChaserReach = 2.5f;    // how far beside the line a chaser is still watched
constexpr float kChaserSlack = 0.05f;   // room added around where a chaser may be
constexpr std::int64_t kRecount = 120;  // decisions between two counts of the level's objects
constexpr float kWalkOffDrop = 1.1f;    // walking off a tread onto the next one below is no jump
// Frames a plan is followed without playing it through again while nothing changes, and frames before
// the careful margins are tried again once they failed.
constexpr std::int64_t kReplan = 10;

// How far from trouble a plan must keep. The careful margins come first; the narrow ones are for
// when nothing careful gets through.
struct Margins {
    float deadly;  // from deadly objects, beyond touching
    float pad;     // from speed-down pads, beyond touching
    float block;   // how deep the runner may sink into the side of a block before it counts as stopped
    float fall;    // above the fall line while nothing is under the runner
    float land;    // how far onto a block the feet must come down
    float turn;    // before a turn block's far edge, when the turning tap comes
    float ball;    // gap left to the fireball
    bool chase;    // a mini enemy not yet seen running may run like the others all the same
    bool slowing;  // whether a pad may slow the runner at all: slowed, it is soon caught
};
constexpr Margins kLevels[] = {
    {0.08f, 0.08f, 0.02f, 0.05f, 0.1f, 0.15f, 1.0f, true, false},     // careful
    {0.08f, 0.08f, 0.02f, 0.05f, 0.1f, 0.15f, 1.0f, false, false},    // careful with what is seen
    {0.02f, 0.02f, 0.05f, 0.005f, 0.02f, 0.03f, 0.2f, false, false},  // narrow
    {0.02f, 0.02f, 0.05f, 0.005f, 0.02f, 0.03f, 0.5f, false, true},   // narrow, through a pad if need be
};
constexpr int kLevelCount = static_cast<int>(sizeof(kLevels) / sizeof(kLevels[0]));
static_assert(sizeof(kLevelBudgets) / sizeof(kLevelBudgets[0]) == kLevelCount);

Avoidance AvoidanceOf(const std::string& tag) {
    const HazardKind* kind = HazardByTouchTag(tag);
    return kind ? kind->avoidance : Avoidance::None;
}

bool IsDeadly(Avoidance a) { return a != Avoidance::None && a != Avoidance::Pad; }

// VORLA_BOT_DEBUG=1 prints each decision, 2 also the boxes of the searches that find no way through,
// 3 the boxes of every decision.
int DebugLevel() {
    const char* v = std::getenv("VORLA_BOT_DEBUG");
    return v ? std::max(std::atoi(v), 1) : 0;
}

bool InSubtree(const SceneObject& o, const SceneObject& root) {
    for (const SceneObject* p = &o; p; p = p->parent())
        if (p == &root) return true;
    return false;
}

// An object with colliders that can touch, carry or stop the runner, and how it was last seen.
struct Watched {
    SceneObject* object = nullptr;
    int first = 0, count = 0;  // its colliders in the flat list
    bool deadly = false, pad = false, turn = false, stair = false;
    bool chaser = false;  // a mini enemy: it runs at the runner
    bool sweeps = false;  // a saw blade: it slides to and fro
    float topSpeed = 0;   // the fastest it was seen to move since it was placed
    Vec3 lastPos;
    std::int64_t lastSeen = -10;
    Vec3 velocity;
};

struct WatchedCollider {
    const Collider* collider;
    bool solid;
    Aabb swept{};  // for what slides to and fro: all the room it was seen in since it was placed
    bool hasSwept = false;
};

// One collider as the planner sees it: along the run and up, with its gap across the run.
struct Box {
    float a0, a1, y0, y1;
    float across;    // gap between the runner's line and the box, across the run
    bool onLine;     // the runner's line passes over its top
    float va, vy;    // velocity along the run and up, units per second
    float grow;      // how much a straight mover's predicted place spreads per second, along the run
    float reach;     // touching distance: a mover reports solids this close, triggers only on overlap
    float yCheck;    // the runner's fall line once it stands on it; NaN leaves the fall line as it was
    float objY;      // height of its object's position
    float objAlong;  // and where that position is along the run
    int chaser;      // index of its place in the plan's state when it runs at the runner, else -1
    float chaseSpeed;
    float side, halfAcross;  // offset of its middle across the run from the runner's line, half its width
    bool solid, deadly, pad, turn, stair, moving;
};

// Indexes of boxes, those worth a look at one frame of the plan.
struct Span {
    const int* begin;
    const int* end;
};

// The runner as the plan plays it forward.
struct SimState {
    float s = 0;  // along the run
    float y = 0;  // the mover's position, at the bottom of its capsule
    float vy = 0;
    float speed = 0, force = 0;
    float yCheck = 0;
    float ballGap = kNoBall;
    int jumps = 0;
    bool grounded = false;
    bool slow = false;
    bool offPace = false;  // was slowed on the way: no longer where the frame count says
    // Where each chaser has got to along the run if nothing holds it up, where it has got to if it is
    // held up whenever it runs back, and all the room between: it may be anywhere in that room.
    float chase[kMaxChasers] = {};
    float chaseAhead[kMaxChasers] = {};
    float chaseLo[kMaxChasers] = {};
    float chaseHi[kMaxChasers] = {};
    float chaseSide[kMaxChasers] = {};  // its middle's offset across the run, as it closes in
};

// The plan of the last search, followed without a new search for as long as it still gets through.
struct HeldPlan {
    bool valid = false;
    int level = 0;
    int count = 0;
    std::int64_t taps[kMaxTaps + 1] = {};  // the decisions at which it taps
    SimState next;                         // where the runner should be at the coming decision
    double view = 0;                       // the view it was last played through in
    std::int64_t checked = 0;              // the decision at which it was
};

bool SameState(const SimState& a, const SimState& b) {
    return std::fabs(a.s - b.s) < 1e-4f && std::fabs(a.y - b.y) < 1e-3f && std::fabs(a.vy - b.vy) < 1e-3f &&
           a.grounded == b.grounded && a.jumps == b.jumps && a.speed == b.speed && a.slow == b.slow &&
           std::fabs(a.yCheck - b.yCheck) < 1e-3f;
}

enum class Outcome { Lives, Dies, Turns };
enum Memo : signed char { kUnknown = 0, kOk = 1, kFail = -1 };

}  // namespace

class Autopilot::Planner {
public:
    Planner() : debug_(DebugLevel()) {
        boxes_.reserve(256);
        all_.reserve(256);
        near_.reserve(kHorizon * 16);
        watched_.reserve(1024);
        colliders_.reserve(2048);
        paths_.resize(kMaxTaps + 2);
        for (auto& p : paths_) p.reserve(kHorizon + 1);
    }

    InputFrame Next(Engine& engine);

private:
    // Perception.
    void Sense(Engine& engine, const GameManager& gm, const PlayerController& r, Vec3 pos);
    void Refresh(Engine& engine, const GameManager& gm, const PlayerController& r);
    void Look(const PlayerController& r);
    void Track(Watched& w, Vec3 p);
    void Follow(Watched& w, Vec3 p);
    void AddBoxes(const Watched& w, const PlayerController& r);
    void FindStairLines(float factor);
    // Planning.
    enum class Choice { kNone, kWait, kTap };
    bool Decide(const SimState& start, int& level, int& firstTap);
    Choice TryLevel(const SimState& start, int level, int& waitReach, int& tapReach, int& firstTap);
    bool Explore(const SimState& start, int k, int firstTap, int depth);
    Outcome Step(SimState& st, int k, bool tap) const;
    float Distance(const Box& b, const SimState& st, float ys0, float ys1, float t) const;
    void RunChasers(SimState& st) const;
    float ChaseSpeed(const Box& b) const;
    bool GroundUnder(float along, float feet) const;
    void IndexBoxes(const SimState& start);
    Span Near(const SimState& st, int k) const;
    bool HasTopAt(Span near, const SimState& st, float s, float top, float t) const;
    bool RayHits(Span near, const SimState& st, float y, float t, float length = kFallRay) const;
    bool TapGetsThrough(const SimState& start);
    bool SafeTail(SimState st);
    bool FollowsHeldPlan(const SimState& start, bool& tap);
    void HoldPlan(const SimState& start, int level, bool tapNow);
    SimState StartState(const PlayerController& r, Vec3 pos) const;
    bool LeavesGround(const SimState& start) const;
    void Remember(const std::vector<SimState>& path, int k, int firstTap, int upTo, Memo result, int depth);
    bool Holds(const SimState& start, const int* taps, int count);
    // Turning and acting.
    bool TurnTapDue(const GameManager& gm, const PlayerController& r);
    void Tap(InputFrame& input);
    void Report(Vec3 pos, const SimState& start, bool tap, bool held, int level, int nextTap,
                std::int64_t stepsTaken) const;

    const int debug_;
    std::int64_t steps_ = 0;  // simulated frame steps, for the debug lines
    std::int64_t calls_ = 0;
    std::int64_t looks_ = 0;
    const GameManager* manager_ = nullptr;
    std::size_t objectCount_ = 0;
    std::vector<Watched> watched_;
    std::vector<WatchedCollider> colliders_;
    Watched ball_;
    bool hasBall_ = false;
    std::uint32_t lastTurnBlock_ = 0;
    bool pointerDown_ = false;  // the last input pressed: the next one lets go

    // The world of this decision.
    std::vector<Box> boxes_;
    std::vector<int> all_;  // every box
    // For each frame at the runner's own pace, from nearFrom_[k]: the boxes near it, and all that move.
    std::vector<int> near_;
    int nearFrom_[kHorizon + 1] = {};
    bool indexed_ = false;
    int chasers_ = 0;
    float enemySpeed_ = 0;  // the fastest any mini enemy of this level was seen to run
    double view_ = 0;       // a digest of the boxes, to tell when the world changed
    bool moving_ = false;   // something in view moves
    HeldPlan plan_;
    int axis_ = 2, across_ = 0;
    float s0_ = 0, lat0_ = 0;
    float dt_ = 1.0f / 60.0f;
    float radius_ = 0.4f, bottom_ = 0, height_ = 1.6f;
    float gravity_ = 0, maxSpeed_ = 0, maxForce_ = 0, minSpeed_ = 0, minForce_ = 0;
    float ballGap_ = kNoBall, ballSpeed_ = 0, ballRadius_ = 0;

    // The search.
    Margins m_ = kLevels[0];
    signed char memo_[kHorizon + 2] = {};
    // The taps of the plan found from each depth on, ended by -1; and, for each grounded state the
    // search remembers as a way through, the taps of that way.
    int found_[kMaxTaps + 2] = {};
    int memoPlan_[kHorizon + 2][kMaxTaps + 2] = {};
    std::vector<std::vector<SimState>> paths_;  // the no-tap walk at each depth
    int budget_ = 0;                            // of the level being searched
    int total_ = 0;                             // of the decision
    bool aborted_ = false;
    int reach_ = 0;        // furthest frame any plan lived to
    bool sparse_ = false;  // the quick look: later taps tried only every few frames
    int stickyLevel_ = 0;
    std::int64_t stickyUntil_ = 0;
};

// ---- Perception ----------------------------------------------------------------------------------

// The objects that can matter: everything with a solid collider, and deadly triggers. Pools are built
// once per level, so the list is made again only when the objects change.
void Autopilot::Planner::Refresh(Engine& engine, const GameManager& gm, const PlayerController& r) {
    // Counting the objects walks them all: a look now and then is enough.
    if (&gm == manager_ && calls_ % kRecount != 0) return;
    const std::size_t count = engine.liveObjectCount();
    if (&gm == manager_ && count == objectCount_) return;
    if (&gm != manager_) enemySpeed_ = 0;
    manager_ = &gm;
    objectCount_ = count;
    watched_.clear();
    colliders_.clear();
    hasBall_ = false;
    ballRadius_ = 0;
    const SceneObject& runner = r.sceneObject();
    engine.ForEachObject([this, &runner](SceneObject& o) {
        if (InSubtree(o, runner)) return;
        const std::string& tag = o.tag();
        if (tag == "FireBall") {
            ball_ = Watched{};
            ball_.object = &o;
            hasBall_ = true;
            for (const auto& component : o.components())
                if (const auto* c = dynamic_cast<const Collider*>(component.get()))
                    ballRadius_ = std::max(ballRadius_, 0.5f * (c->bounds().max.x - c->bounds().min.x));
            return;
        }
        Watched w;
        w.object = &o;
        w.first = static_cast<int>(colliders_.size());
        const Avoidance avoid = AvoidanceOf(tag);
        w.deadly = IsDeadly(avoid);
        w.pad = avoid == Avoidance::Pad;
        w.turn = tag == "LastGround";
        w.stair = tag == "Stair";
        w.chaser = avoid == Avoidance::Chase;
        w.sweeps = avoid == Avoidance::Sweep;
        for (const auto& component : o.components()) {
            const auto* c = dynamic_cast<const Collider*>(component.get());
            if (!c) continue;
            const bool solid = !c->blocksNothing();
            if (!solid && !w.deadly) continue;  // coins, pickups, the torus, the recycler
            colliders_.push_back({c, solid, {}, false});
        }
        w.count = static_cast<int>(colliders_.size()) - w.first;
        if (w.count > 0) watched_.push_back(w);
    });
}

void Autopilot::Planner::Track(Watched& w, Vec3 p) {
    const bool consecutive = w.lastSeen == looks_ - 1;
    const Vec3 d = p - w.lastPos;
    // A jump of more than a unit in a frame is a pooled object put somewhere new, not motion.
    const bool moved = consecutive && Dot(d, d) < 1.0f;
    w.velocity = moved ? d / dt_ : Vec3{};
    if (!moved) {
        for (int i = w.first; i < w.first + w.count; ++i) colliders_[i].hasSwept = false;
        w.topSpeed = 0;
    }
    w.topSpeed = std::max(w.topSpeed, Length(Vec3{w.velocity.x, 0, w.velocity.z}));
    if (w.chaser && w.topSpeed > 0.5f) enemySpeed_ = std::max(enemySpeed_, w.topSpeed);
    w.lastPos = p;
    w.lastSeen = looks_;
}

void Autopilot::Planner::Follow(Watched& w, Vec3 p) {
    Track(w, p);
    if (!w.sweeps) return;
    for (int i = w.first; i < w.first + w.count; ++i) {
        WatchedCollider& wc = colliders_[i];
        if (!wc.collider->isActiveAndEnabled()) continue;
        const Aabb b = wc.collider->bounds();
        wc.swept = wc.hasSwept ? b.Merged(wc.swept) : b;
        wc.hasSwept = true;
    }
}

void Autopilot::Planner::AddBoxes(const Watched& w, const PlayerController& r) {
    const Vec3 p = w.object->transform().position();
    float va = w.velocity[axis_], vy = w.velocity.y;
    bool moving = std::fabs(va) > 0.05f || std::fabs(vy) > 0.05f;
    // A blade sliding to and fro stands for all the room it slides in. A mini enemy is played
    // forward running at the runner once it, or any of its kind in this level, was seen running.
    const bool chases = w.chaser && (w.topSpeed > 0.05f || enemySpeed_ > 0) && chasers_ < kMaxChasers;
    if (w.sweeps || chases) va = vy = 0;
    if (w.sweeps) moving = false;
    if (chases) moving = true;
    const float ahead = moving ? kMovingLookAhead : kLookAhead;
    for (int i = w.first; i < w.first + w.count; ++i) {
        const WatchedCollider& wc = colliders_[i];
        if (!wc.collider->isActiveAndEnabled()) continue;
        const Aabb b = wc.hasSwept ? wc.swept : wc.collider->bounds();
        Box box;
        box.a0 = b.min[axis_];
        box.a1 = b.max[axis_];
        if (box.a1 < s0_ - kLookBehind || box.a0 > s0_ + ahead) continue;
        box.across = std::max({b.min[across_] - lat0_, 0.0f, lat0_ - b.max[across_]});
        box.side = 0.5f * (b.min[across_] + b.max[across_]) - lat0_;
        box.halfAcross = 0.5f * (b.max[across_] - b.min[across_]);
        // Beside the runner's line it cannot touch; a chaser may come over to it.
        if (box.across > radius_ + 0.3f + (chases ? kChaserReach : 0)) continue;
        box.onLine = box.across <= 0;
        box.y0 = b.min.y;
        box.y1 = b.max.y;
        box.va = va;
        box.vy = vy;
        box.moving = moving;
        box.chaser = chases && chasers_ < kMaxChasers ? chasers_++ : -1;
        box.chaseSpeed = w.topSpeed;
        box.grow = moving && box.chaser < 0 ? 0.5f * std::fabs(va) : 0;
        box.solid = wc.solid;
        box.deadly = w.deadly;
        box.pad = w.pad;
        box.turn = w.turn;
        box.stair = w.stair;
        box.reach = wc.solid ? kTouch : 0;
        box.objY = p.y;
        box.objAlong = p[axis_];
        const bool keepsLine = w.deadly || w.pad || w.turn || w.stair;
        box.yCheck = keepsLine ? std::numeric_limits<float>::quiet_NaN() : p.y + r.factor;
        boxes_.push_back(box);
    }
}

// Standing on a stair, the runner takes its fall line from whatever a ray along the run meets from
// the stair's position: the piece after it, one step lower.
void Autopilot::Planner::FindStairLines(float factor) {
    for (Box& stair : boxes_) {
        if (!stair.stair) continue;
        float best = kFallRay;
        for (const Box& b : boxes_) {
            if (!b.solid || !b.onLine || b.moving) continue;
            if (stair.objY < b.y0 || stair.objY > b.y1) continue;
            const float t = b.a0 - stair.objAlong;
            if (t < 0 || t > best) continue;  // behind, or the ray starts inside it
            best = t;
            stair.yCheck = b.objY + factor;
        }
    }
}

void Autopilot::Planner::Look(const PlayerController& r) {
    boxes_.clear();
    moving_ = false;
    chasers_ = 0;
    for (Watched& w : watched_) {
        SceneObject& o = *w.object;
        if (o.destroyed()) {
            manager_ = nullptr;  // still readable until the next frame; the list is made again then
            continue;
        }
        if (!o.activeInHierarchy()) continue;
        const Vec3 p = o.transform().position();
        // What moves on its own is watched from the moment it is placed, to learn how it moves.
        const bool followed = w.chaser || w.sweeps;
        if (followed) Follow(w, p);
        const float along = p[axis_] - s0_;
        if (along < -kLookBehind - 4 || along > kMovingLookAhead || std::fabs(p[across_] - lat0_) > 6)
            continue;
        if (!followed) Track(w, p);
        AddBoxes(w, r);
    }
    FindStairLines(r.factor);
    all_.clear();
    for (int i = 0; i < static_cast<int>(boxes_.size()); ++i) all_.push_back(i);
    view_ = static_cast<double>(boxes_.size());
    for (const Box& b : boxes_) {
        view_ += 1.3 * b.a0 + 1.7 * b.a1 + 2.3 * b.y0 + 2.9 * b.y1 + 3.1 * b.across;
        moving_ = moving_ || b.moving;
    }

    // The fireball rolls after the runner; it only matters to a runner slowed by a pad.
    ballGap_ = kNoBall;
    if (hasBall_ && !ball_.object->destroyed() && ball_.object->activeInHierarchy()) {
        const Vec3 p = ball_.object->transform().position();
        Track(ball_, p);
        ballGap_ = Length(p - r.transform().position()) - radius_ - ballRadius_;
        // Near the runner it rolls a little slower than the runner's top speed: taken as its least.
        ballSpeed_ = std::max(Length(ball_.velocity), 0.9f * maxSpeed_);
    }
}

// ---- The runner's rules, played forward ----------------------------------------------------------

namespace {

// How far a box has moved along the run by time t of the plan.
float Shift(const Box& b, const SimState& st, float t) {
    if (!b.moving) return 0;
    return b.chaser >= 0 ? st.chase[b.chaser] : b.va * t;
}

// Chasers are no ground to stand on nor to stop a fall: they kill first.
bool Carries(const Box& b) { return b.solid && b.onLine && b.chaser < 0; }

}  // namespace

// Gap between the runner's capsule and a box at time t of the plan (negative: they overlap).
float Autopilot::Planner::Distance(const Box& b, const SimState& st, float ys0, float ys1, float t) const {
    const float s = st.s;
    float a0 = b.a0, a1 = b.a1, y0 = b.y0, y1 = b.y1, across = b.across;
    if (b.chaser >= 0) {
        // Anywhere in the room it may have covered, closing in across the run.
        a0 += st.chaseLo[b.chaser] - kChaserSlack;
        a1 += st.chaseHi[b.chaser] + kChaserSlack;
        across = std::max(std::fabs(st.chaseSide[b.chaser]) - b.halfAcross, 0.0f);
    } else if (b.moving) {
        const float g = std::min(b.grow * t, 1.0f);
        a0 += b.va * t - g;
        a1 += b.va * t + g;
        y0 += b.vy * t;
        y1 += b.vy * t;
    }
    const float da = std::max({a0 - s, 0.0f, s - a1});
    const float dv = std::max({y0 - ys1, 0.0f, ys0 - y1});
    return std::sqrt(da * da + dv * dv + across * across) - radius_;
}

bool Autopilot::Planner::HasTopAt(Span near, const SimState& st, float s, float top, float t) const {
    for (const int* i = near.begin; i != near.end; ++i) {
        const Box& b = boxes_[*i];
        if (!Carries(b)) continue;
        const float shift = Shift(b, st, t);
        if (s >= b.a0 + shift && s <= b.a1 + shift &&
            std::fabs(b.y1 + (b.moving ? b.vy * t : 0) - top) < 0.01f)
            return true;
    }
    return false;
}

// The runner's fall check: a ray straight down from its feet.
bool Autopilot::Planner::RayHits(Span near, const SimState& st, float y, float t, float length) const {
    const float s = st.s;
    for (const int* i = near.begin; i != near.end; ++i) {
        const Box& b = boxes_[*i];
        if (!Carries(b)) continue;
        const float shift = Shift(b, st, t);
        const float top = b.y1 + (b.moving ? b.vy * t : 0);
        if (s >= b.a0 + shift && s <= b.a1 + shift && top <= y && top >= y - length) return true;
    }
    return false;
}

// At its own pace, the runner's place along the run at each frame of the plan is known before any
// tap: each frame then looks only at the boxes near that place.
void Autopilot::Planner::IndexBoxes(const SimState& start) {
    near_.clear();
    indexed_ = true;
    const float reach = radius_ + 0.35f;
    float s = start.s;
    for (int k = 0; k < kHorizon; ++k) {
        nearFrom_[k] = static_cast<int>(near_.size());
        s += maxSpeed_ * dt_;
        for (int i = 0; i < static_cast<int>(boxes_.size()); ++i) {
            const Box& b = boxes_[i];
            if (b.moving || (s + reach >= b.a0 && s - reach <= b.a1)) near_.push_back(i);
        }
    }
    nearFrom_[kHorizon] = static_cast<int>(near_.size());
}

Span Autopilot::Planner::Near(const SimState& st, int k) const {
    if (!indexed_ || st.offPace || k >= kHorizon) return {all_.data(), all_.data() + all_.size()};
    return {near_.data() + nearFrom_[k], near_.data() + nearFrom_[k + 1]};
}

// A mini enemy turns to the runner and runs at it while its probe, a little ahead of it, finds ground.
// At the runner's own pace this is the same in every plan, which keeps what the search remembers true.
float Autopilot::Planner::ChaseSpeed(const Box& b) const {
    return m_.chase ? std::max(b.chaseSpeed, enemySpeed_) : b.chaseSpeed;
}

void Autopilot::Planner::RunChasers(SimState& st) const {
    for (const Box& b : boxes_) {
        if (b.chaser < 0) continue;
        const int c = b.chaser;
        const float speed = ChaseSpeed(b) * dt_;
        const float middle = 0.5f * (b.a0 + b.a1);
        // Nothing holding it up, it heads straight for the runner, closing in across the run too.
        float& run = st.chase[c];
        float& side = st.chaseSide[c];
        const float centre = middle + run;
        const float da = st.s - centre;
        const float gap = std::sqrt(da * da + side * side);
        if (gap > 0.05f) {
            if (GroundUnder(centre + (da > 0 ? kChaserProbe : -kChaserProbe), b.y0)) run += speed * da / gap;
            side -= speed * side / gap;
        }
        float& ahead = st.chaseAhead[c];
        if (st.s > middle + ahead + 0.05f && GroundUnder(middle + ahead + kChaserProbe, b.y0)) ahead += speed;
        st.chaseLo[c] = std::min(st.chaseLo[c], run);
        st.chaseHi[c] = std::max({st.chaseHi[c], run, ahead});
    }
}

bool Autopilot::Planner::GroundUnder(float along, float feet) const {
    for (const Box& b : boxes_)
        if (b.solid && b.onLine && !b.moving && along >= b.a0 && along <= b.a1 && b.y1 <= feet + 0.5f &&
            b.y1 >= feet - 5)
            return true;
    return false;
}

// One frame step of the runner: advance, the ground or air branch with the tap, the fall under
// gravity onto whatever is below, then what it touches and the fall check.
Outcome Autopilot::Planner::Step(SimState& st, int k, bool tap) const {
    st.s += st.speed * dt_;
    if (chasers_ > 0) RunChasers(st);
    const bool wasGrounded = st.grounded;
    if (st.grounded) {
        st.jumps = 0;
        st.vy = -gravity_ * dt_;
        if (tap) {
            st.vy = st.force;
            st.jumps = 1;
        }
    } else if (tap && st.jumps < 2) {
        st.vy = st.force;
        st.jumps += 1;
    } else {
        st.vy -= gravity_ * dt_;
    }

    const float t = static_cast<float>(k + 1) * dt_;  // others have taken k + 1 steps by then
    const Span near = Near(st, k);
    const float oldY = st.y;
    float y = oldY + st.vy * dt_;
    int support = -1;
    if (st.vy <= 0) {
        float top = -std::numeric_limits<float>::infinity();
        for (const int* p = near.begin; p != near.end; ++p) {
            const int i = *p;
            const Box& b = boxes_[i];
            if (!Carries(b)) continue;
            const float shift = Shift(b, st, t);
            if (st.s < b.a0 + shift || st.s > b.a1 + shift) continue;
            const float bt = b.y1 + (b.moving ? b.vy * t : 0);
            if (bt > oldY + kStepUp || bt < y - kSkin || bt <= top) continue;
            top = bt;
            support = i;
        }
        if (support >= 0) {
            y = top + kSkin;
            // Coming down near the near edge, the capsule's round bottom may catch the edge instead.
            if (!wasGrounded && st.vy < -1.0f && !HasTopAt(near, st, st.s - m_.land, top, t))
                return Outcome::Dies;
        }
    }
    st.y = y;
    st.grounded = support >= 0;

    // The mover is first put ahead at its old height, then moved up or down: what it touches is what
    // the capsule meets anywhere on that way.
    const float ys0 = std::min(oldY, st.y) + bottom_ + radius_;
    const float ys1 = std::max(oldY, st.y) + bottom_ + height_ - radius_;
    bool padTouched = false;
    int turnTouched = -1;
    const float reach = radius_ + 0.2f;
    for (const int* p = near.begin; p != near.end; ++p) {
        const int i = *p;
        const Box& b = boxes_[i];
        if (!b.moving && (st.s + reach < b.a0 || st.s - reach > b.a1)) continue;
        const float d = Distance(b, st, ys0, ys1, t);
        if (b.deadly && d <= b.reach + m_.deadly) return Outcome::Dies;
        if (b.pad && d <= kTouch + m_.pad) padTouched = true;
        if (b.turn && d <= kTouch) turnTouched = i;
        // Run into the side of a block: the mover stops there and the run is lost.
        if (b.solid && i != support && d < -m_.block) return Outcome::Dies;
    }

    if (support >= 0) {
        const Box& b = boxes_[support];
        if (!b.pad && !b.turn) {
            st.speed = maxSpeed_;
            st.force = maxForce_;
            st.slow = false;
            if (!std::isnan(b.yCheck)) st.yCheck = b.yCheck;
        }
    }
    if (padTouched) {
        if (!m_.slowing) return Outcome::Dies;
        st.speed = minSpeed_;
        st.force = minForce_;
        st.slow = st.offPace = true;
    }
    if (turnTouched >= 0) {
        // The wait for the turning tap begins: it must come, a frame later at the soonest, before
        // the runner passes the block's far edge. Touched from below its top, it is a side or an edge.
        const Box& b = boxes_[turnTouched];
        if (!st.grounded || std::fabs(st.y - kSkin - b.y1) > 0.01f) return Outcome::Dies;
        return st.s + 2 * st.speed * dt_ < b.a1 - m_.turn ? Outcome::Turns : Outcome::Dies;
    }
    if (!st.grounded && st.y <= st.yCheck + m_.fall && !RayHits(near, st, st.y, t)) return Outcome::Dies;
    if (st.slow && st.ballGap < kNoBall) {
        st.ballGap -= (ballSpeed_ - st.speed) * dt_;
        if (st.ballGap < m_.ball) return Outcome::Dies;
    }
    return Outcome::Lives;
}

// ---- The search ----------------------------------------------------------------------------------

// What a walk without taps learnt: from a grounded state at frame j, the same taps from j on lead to
// the same end, so a failure from the walk's start (taps from firstTap on) is a failure from every
// grounded state it passed, and a success reaches back from its first tap.
void Autopilot::Planner::Remember(const std::vector<SimState>& path, int k, int firstTap, int upTo,
                                  Memo result, int depth) {
    for (int i = 0; i < static_cast<int>(path.size()); ++i) {
        const int j = k + i;
        if (j > upTo) break;
        if (j < firstTap || !path[i].grounded || path[i].offPace) continue;
        memo_[j] = result;
        if (result == kOk) std::copy(found_ + depth, found_ + kMaxTaps + 2, memoPlan_[j]);
    }
}

// A plan is played to the horizon only; one that ends there in mid-air must come down, without
// another tap, somewhere it may stand.
bool Autopilot::Planner::SafeTail(SimState st) {
    for (int k = kHorizon; k < kHorizon + kTail && !st.grounded; ++k) {
        --budget_;
        const Outcome o = Step(st, k, false);
        if (o == Outcome::Dies) return false;
        if (o == Outcome::Turns) return true;
    }
    return true;
}

// Whether some taps at frames firstTap and later get the runner from `start` (before frame k) to the
// end of the horizon or onto a turn block in time. Taps are tried latest first.
bool Autopilot::Planner::Explore(const SimState& start, int k, int firstTap, int depth) {
    std::vector<SimState>& path = paths_[depth];
    path.clear();
    SimState st = start;
    int last = -1;  // the latest frame a tap may still change the outcome
    for (int j = k; j < kHorizon; ++j) {
        if (st.grounded && !st.offPace && j >= firstTap && memo_[j] != kUnknown) {
            if (memo_[j] == kOk) {
                std::copy(memoPlan_[j], memoPlan_[j] + kMaxTaps + 2 - depth, found_ + depth);
                Remember(path, k, firstTap, j, kOk, depth);
                return true;
            }
            last = j - 1;
            break;
        }
        path.push_back(st);
        if (--budget_ < 0) {
            aborted_ = true;
            return false;
        }
        const Outcome o = Step(st, j, false);
        if (o == Outcome::Dies) {
            last = j;
            break;
        }
        reach_ = std::max(reach_, j + 1);
        if (o == Outcome::Turns) {
            found_[depth] = -1;
            Remember(path, k, firstTap, kHorizon, kOk, depth);
            return true;
        }
    }
    if (last < 0) {
        if (SafeTail(st)) {  // lived to the horizon, and does not end up in the air over trouble
            found_[depth] = -1;
            Remember(path, k, firstTap, kHorizon, kOk, depth);
            return true;
        }
        last = kHorizon - 1;
    }
    if (depth >= kMaxTaps) return false;  // not a failure of the state: nothing remembered

    // Jumps from the ground first, then the ones in the air. Beyond the first tap of a plan, which is
    // the one decided now, taps well before the latest useful one are tried only every few frames:
    // any way through will do for those, and fewer tries leave time for more ways.
    const int lo = std::max(k, firstTap);
    for (int pass = 0; pass < 2; ++pass) {
        const int stride = (pass == 0 ? kGroundStride : kAirStride) * (sparse_ ? 2 : 1);
        for (int t = last; t >= lo; t -= depth > 0 && last - t >= kFineTaps ? stride : 1) {
            const SimState& before = paths_[depth][t - k];
            if (before.grounded != (pass == 0)) continue;
            if (!before.grounded && before.jumps >= 2) continue;
            if (before.slow) continue;  // a slowed jump barely leaves the pad: not worth a branch
            SimState next = before;
            if (--budget_ < 0) {
                aborted_ = true;
                return false;
            }
            const Outcome o = Step(next, t, true);
            if (o == Outcome::Dies) continue;
            reach_ = std::max(reach_, t + 1);
            if (o == Outcome::Turns) found_[depth + 1] = -1;
            if (o == Outcome::Turns || Explore(next, t + 1, t + 1, depth + 1)) {
                found_[depth] = t;
                Remember(paths_[depth], k, firstTap, t, kOk, depth);
                return true;
            }
            if (aborted_) return false;
        }
    }
    if (!sparse_)
        Remember(paths_[depth], k, firstTap, kHorizon, kFail, depth);  // a quick look proves nothing
    return false;
}

bool Autopilot::Planner::TapGetsThrough(const SimState& start) {
    SimState next = start;
    --budget_;
    const Outcome o = Step(next, 0, true);
    if (o == Outcome::Dies) return false;
    reach_ = std::max(reach_, 1);
    if (o == Outcome::Turns) found_[1] = -1;
    if (o != Outcome::Turns && !Explore(next, 1, 1, 1)) return false;
    found_[0] = 0;
    return true;
}

// Whether the coming frame, without a tap, takes the runner off the block it stands on with nothing
// close below. (Just after a turn the runner still counts as grounded, lifted above the block.)
bool Autopilot::Planner::LeavesGround(const SimState& start) const {
    if (!RayHits({all_.data(), all_.data() + all_.size()}, start, start.y, 0, 0.05f)) return false;
    SimState next = start;
    if (Step(next, 0, false) == Outcome::Turns || next.grounded) return false;
    return !RayHits(Near(next, 0), next, next.y, dt_, kWalkOffDrop);
}

// Tap now only when no way through begins with waiting. `level` tells which margins held (see
// kLevels; kLevelCount when nothing got through and the plan that lives longest was taken).
bool Autopilot::Planner::Decide(const SimState& start, int& level, int& firstTap) {
    IndexBoxes(start);
    // Margins that failed a moment ago most likely fail again: begin with those that held, and try
    // the careful ones again every few frames.
    // All of them share one budget; when none from there gets through, the skipped ones come last.
    const bool sticky = calls_ < stickyUntil_;
    const int from = sticky ? stickyLevel_ : 0;
    int waitReach = 0, tapReach = 0;
    total_ = kDecisionBudget;
    for (int i = 0; i < kLevelCount && total_ > 0; ++i) {
        level = (from + i) % kLevelCount;
        const Choice c = TryLevel(start, level, waitReach, tapReach, firstTap);
        if (c == Choice::kNone) continue;
        if (level == 0) {
            stickyUntil_ = 0;
        } else if (!sticky || level != stickyLevel_) {
            stickyLevel_ = level;
            stickyUntil_ = calls_ + kReplan;
        }
        return c == Choice::kTap;
    }
    level = kLevelCount;
    firstTap = -1;
    return (start.grounded || start.jumps < 2) && tapReach > waitReach;
}

// First a quick look for a way that begins with waiting, trying later taps only now and then, then
// the full search. Tapping now is chosen only once the full search found no way that waits.
Autopilot::Planner::Choice Autopilot::Planner::TryLevel(const SimState& start, int level, int& waitReach,
                                                        int& tapReach, int& firstTap) {
    m_ = kLevels[level];
    const int budget = std::min(kLevelBudgets[level], total_);
    budget_ = budget;
    Choice choice = Choice::kNone;
    for (int pass = 0; pass < 2 && choice == Choice::kNone; ++pass) {
        sparse_ = pass == 0;
        std::fill(std::begin(memo_), std::end(memo_), kUnknown);
        aborted_ = false;
        found_[0] = -1;
        reach_ = 0;
        // On the last frame before the runner would walk off an edge into nothing, a jump from the
        // ground beats one from the air a moment later, which the search would otherwise prefer.
        if (start.grounded && LeavesGround(start) && TapGetsThrough(start)) {
            choice = Choice::kTap;
            break;
        }
        reach_ = 0;
        if (Explore(start, 0, 1, 0)) {
            choice = Choice::kWait;
            break;
        }
        waitReach = std::max(waitReach, reach_);
        if (sparse_) continue;
        aborted_ = false;
        reach_ = 0;
        if ((start.grounded || start.jumps < 2) && TapGetsThrough(start)) choice = Choice::kTap;
        tapReach = std::max(tapReach, reach_);
    }
    const int used = budget - std::max(budget_, 0);
    steps_ += used;
    total_ -= used;
    firstTap = choice == Choice::kNone ? -1 : found_[0];
    return choice;
}

// ---- Turning ---------------------------------------------------------------------------------------

// Waiting on a turn block. In normal mode the turn needs a tap, best given as the runner passes the
// block's centre, so that it goes on along the middle of the next run; at the latest, while it is
// still on the block. Easy mode turns by itself.
bool Autopilot::Planner::TurnTapDue(const GameManager& gm, const PlayerController& r) {
    const SceneObject* block = r.currentLastGround;
    if (!block || block->id() == lastTurnBlock_ || gm.getStateLevel() == GameManager::EASY) return false;
    const float step = r.movingSpeed * dt_;
    const float next = r.transform().position()[axis_] + step;  // where the tap will be seen
    const float centre = block->transform().position()[axis_];
    float far = centre + 1.5f;
    if (const Collider* c = block->GetComponent<Collider>()) far = c->bounds().max[axis_];
    if (next < centre - 0.5f * step && next + step < far - 0.05f) return false;
    lastTurnBlock_ = block->id();
    return true;
}

// ---- Following a plan ---------------------------------------------------------------------------

// The last plan is followed while it still gets through, played forward again from where the runner
// really is in the world as it looks now; while nothing changed, only every few frames. When the
// runner is about to walk off an edge, a new search decides. Returns whether it was followed, and
// in `tap` whether it taps now.
bool Autopilot::Planner::FollowsHeldPlan(const SimState& start, bool& tap) {
    HeldPlan& h = plan_;
    tap = false;
    if (!h.valid) return false;
    m_ = kLevels[h.level];
    if (start.grounded && LeavesGround(start)) return h.valid = false;
    tap = h.count > 0 && h.taps[0] == calls_;
    const bool unchanged =
        !tap && !moving_ && view_ == h.view && SameState(start, h.next) && calls_ - h.checked < kReplan;
    if (!unchanged) {
        int taps[kMaxTaps + 1];
        for (int i = 0; i < h.count; ++i) taps[i] = static_cast<int>(h.taps[i] - calls_);
        budget_ = kHorizon + kTail;
        if (!Holds(start, taps, h.count)) return h.valid = false;
        h.view = view_;
        h.checked = calls_;
    }
    SimState next = start;
    ++steps_;
    if (Step(next, 0, tap) == Outcome::Dies) return h.valid = false;
    if (tap) {
        std::copy(h.taps + 1, h.taps + h.count, h.taps);
        --h.count;
    }
    h.next = next;
    return true;
}

// Whether the plan with these taps (frames from now) gets through.
bool Autopilot::Planner::Holds(const SimState& start, const int* taps, int count) {
    SimState st = start;
    int next = 0;
    for (int k = 0; k < kHorizon; ++k) {
        const bool tap = next < count && taps[next] == k;
        next += tap;
        ++steps_;
        const Outcome o = Step(st, k, tap);
        if (o == Outcome::Dies) return false;
        if (o == Outcome::Turns) return true;
    }
    const int before = budget_;
    const bool safe = SafeTail(st);
    steps_ += before - budget_;
    return safe;
}

void Autopilot::Planner::HoldPlan(const SimState& start, int level, bool tapNow) {
    HeldPlan& h = plan_;
    h.valid = false;
    if (level >= kLevelCount) return;
    h.count = 0;
    for (int i = tapNow ? 1 : 0; i <= kMaxTaps && found_[i] >= 0; ++i) h.taps[h.count++] = calls_ + found_[i];
    SimState next = start;
    if (Step(next, 0, tapNow) == Outcome::Dies) return;
    h.valid = true;
    h.level = level;
    h.next = next;
    h.view = view_;
    h.checked = calls_;
}

SimState Autopilot::Planner::StartState(const PlayerController& r, Vec3 pos) const {
    SimState start;
    start.s = s0_;
    start.y = pos.y;
    start.vy = r.verticalVelocity;
    start.speed = r.movingSpeed;
    start.force = r.jumpForce;
    start.yCheck = r.yCheckPos;
    start.ballGap = ballGap_;
    start.jumps = static_cast<int>(r.jumpCount);
    start.grounded = r.charControl->isGrounded();
    start.slow = start.offPace = r.movingSpeed < maxSpeed_;
    for (const Box& b : boxes_)
        if (b.chaser >= 0) start.chaseSide[b.chaser] = b.side;
    return start;
}

// ---- The frame ------------------------------------------------------------------------------------

// What the runner and the world ahead look like now. Done at every frame of play, turns included,
// so that what moves is seen moving frame after frame.
void Autopilot::Planner::Sense(Engine& engine, const GameManager& gm, const PlayerController& r, Vec3 pos) {
    ++looks_;
    dt_ = Time::deltaTime() > 0 ? Time::deltaTime() : 1.0f / 60.0f;
    axis_ = r.movingDirection.x > 0.5f ? 0 : 2;
    across_ = 2 - axis_;
    s0_ = pos[axis_];
    lat0_ = pos[across_];
    const Aabb rb = r.charControl->bounds();
    radius_ = 0.5f * (rb.max.x - rb.min.x);
    bottom_ = rb.min.y - pos.y;
    height_ = rb.max.y - rb.min.y;
    gravity_ = r.gravity;
    maxSpeed_ = r.maxMovingSpeed;
    maxForce_ = r.maxJumpForce;
    minSpeed_ = r.minMovingSpeed;
    minForce_ = r.minJumpForce;
    Refresh(engine, gm, r);
    Look(r);
}

InputFrame Autopilot::Planner::Next(Engine& engine) {
    ++calls_;
    InputFrame input;
    if (pointerDown_) {
        input.pointerUp = true;
        pointerDown_ = false;
    }
    const GameManager* gm = GameManager::Instance;
    const PlayerController* runner = gm ? gm->playerController : nullptr;
    if (!runner || gm->gameState() != GameState::Playing || runner->isDead || !runner->charControl ||
        !runner->charControl->isActiveAndEnabled()) {
        manager_ = nullptr;  // out of play objects may go, unseen: the watch list is made again
        return input;
    }
    const PlayerController& r = *runner;
    const Vec3 pos = r.transform().position();
    Sense(engine, *gm, r, pos);
    // Until the camera follows, taps do nothing: the start is plain ground anyway.
    if (r.cameraController && r.cameraController->stop) return input;
    if (r.touchDisable) {
        if (TurnTapDue(*gm, r)) Tap(input);
        return input;
    }

    const SimState start = StartState(r, pos);
    indexed_ = false;
    int level = 0, firstTap = -1;
    const std::int64_t stepsBefore = steps_;
    bool tapNow = false;
    const bool held = FollowsHeldPlan(start, tapNow);
    if (!held) {
        tapNow = Decide(start, level, firstTap);
        HoldPlan(start, level, tapNow);
    }
    if (tapNow) Tap(input);
    if (debug_)
        Report(pos, start, tapNow, held, held ? plan_.level : level,
               held ? (plan_.count > 0 ? static_cast<int>(plan_.taps[0] - calls_) : -1) : firstTap,
               steps_ - stepsBefore);
    return input;
}

void Autopilot::Planner::Tap(InputFrame& input) {
    input.pointerDown = input.pointerHeld = true;
    input.pointerUp = false;
    input.pointerPosition = {Input::screenWidth() * 0.5f, Input::screenHeight() * 0.5f};
    pointerDown_ = true;
}

void Autopilot::Planner::Report(Vec3 pos, const SimState& start, bool tap, bool held, int level, int nextTap,
                                std::int64_t stepsTaken) const {
    std::fprintf(
        stderr,
        "bot f=%llu pos=(%.2f %.2f %.2f) g=%d vy=%.2f jumps=%d tap=%d next=%d level=%d steps=%lld%s%s "
        "boxes=%zu\n",
        static_cast<unsigned long long>(Time::frameCount()), pos.x, pos.y, pos.z, start.grounded, start.vy,
        start.jumps, tap, nextTap, level, static_cast<long long>(stepsTaken), aborted_ && !held ? " cut" : "",
        held ? " held" : "", boxes_.size());
    if (!((debug_ > 1 && !held && level >= kLevelCount) || debug_ > 2)) return;
    for (const Box& b : boxes_)
        std::fprintf(stderr,
                     "  box along %.2f..%.2f up %.2f..%.2f across %.2f v=(%.2f %.2f) chase=%.2f%s%s%s%s%s%s "
                     "yCheck=%.2f\n",
                     b.a0, b.a1, b.y0, b.y1, b.across, b.va, b.vy, b.chaser >= 0 ? b.chaseSpeed : 0.0f,
                     b.solid ? " solid" : "", b.deadly ? " deadly" : "", b.pad ? " pad" : "",
                     b.turn ? " turn" : "", b.stair ? " stair" : "", b.moving ? " moving" : "", b.yCheck);
}

// ---- Autopilot -------------------------------------------------------------------------------------

Autopilot::Autopilot() : planner_(std::make_unique<Planner>()) {}
Autopilot::~Autopilot() = default;
Autopilot::Autopilot(Autopilot&&) noexcept = default;
Autopilot& Autopilot::operator=(Autopilot&&) noexcept = default;

InputFrame Autopilot::Next(Engine& engine) { return planner_->Next(engine); }

}  // namespace vorla

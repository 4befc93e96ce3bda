#include "app/autopilot.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cmath>
#include <string>
#include <vector>

#include "flow/game_manager.h"
#include "platform/engine.h"
#include "platform/physics/character_mover.h"
#include "platform/physics/collider.h"
#include "platform/time.h"
#include "player/camera_controller.h"
#include "player/player_controller.h"

namespace vorla {

namespace {

constexpr float kLookAhead = 30.0f;    // units along the run the planner considers
constexpr float kHorizon = 2.0f;       // seconds each plan is played forward
constexpr float kSafetyMargin = 0.05f;  // the feet must be this far onto a block to stand on it
constexpr float kDangerMargin = 0.1f;   // how close to a deadly object counts as touching it

bool IsDeadly(const std::string& tag) {
    static const char* const kDeadly[] = {"ThornTrap", "Saw",      "IceTrap",   "FireTrap", "Bullet",
                                          "Obstacle",  "MiniEnemi", "FireBall", "SawTrap"};
    for (const char* d : kDeadly)
        if (tag == d) return true;
    return false;
}

struct Box {
    Aabb box;
    bool solid;
    bool deadly;
    bool slow;
    bool turn;
    std::uint32_t id;
};

// What the planner knows of the world ahead: boxes of the colliders near the run.
struct View {
    std::vector<Box> boxes;
    float lowestTop = 0;
};

struct Body {
    Vec3 pos;  // runner position
    float bottom, top, half;  // offsets of the capsule's bounds from pos (bottom < 0 < top) and half width
};

struct Plan {
    int firstTap = -1;   // frame of the first tap, -1: none
    int secondTap = -1;  // frame of the second tap
};

enum class Outcome { Dies, Survives, ReachesTurn };

bool Overlaps(const Aabb& a, const Aabb& b) { return a.Overlaps(b); }

Aabb BodyBox(const Body& b, Vec3 p, float shrink) {
    return {{p.x - b.half + shrink, p.y + b.bottom + shrink, p.z - b.half + shrink},
            {p.x + b.half - shrink, p.y + b.top - shrink, p.z + b.half - shrink}};
}

// Something solid lies under the point within the fall check's reach.
bool Supported(const View& view, Vec3 p) {
    for (const Box& b : view.boxes)
        if (b.solid && p.x >= b.box.min.x && p.x <= b.box.max.x && p.z >= b.box.min.z && p.z <= b.box.max.z &&
            b.box.max.y <= p.y + 0.01f && b.box.max.y >= p.y - 20.0f)
            return true;
    return false;
}

// Plays one plan forward with the runner's own rules of motion; returns how it ends and when.
Outcome Simulate(const View& view, const PlayerController& r, const Body& body, bool grounded, const Plan& plan,
                 float dt, float& survived) {
    Vec3 p = body.pos;
    float vy = r.verticalVelocity;
    float jumps = grounded ? 0.0f : std::max(r.jumpCount, 0.0f);
    float speed = r.movingSpeed, force = r.jumpForce;
    float yCheck = r.yCheckPos;  // the runner's own fall line: at or below it with nothing under, it is lost
    const Vec3 dir = r.movingDirection;
    const int steps = static_cast<int>(kHorizon / dt);
    for (int i = 0; i < steps; ++i) {
        survived = static_cast<float>(i) * dt;
        const bool tap = i == plan.firstTap || i == plan.secondTap;
        p += dir * (speed * dt);
        if (grounded) {
            jumps = 0;
            vy = -r.gravity * dt;
            if (tap) {
                vy = force;
                jumps = 1;
            }
        } else if (tap && jumps < 2) {
            vy = force;
            jumps += 1;
        } else {
            vy -= r.gravity * dt;
        }
        const float oldBottom = p.y + body.bottom;
        p.y += vy * dt;
        grounded = false;
        const Aabb feet = BodyBox(body, p, kSafetyMargin);
        for (const Box& b : view.boxes) {
            if (!b.solid) continue;
            const bool over = feet.min.x < b.box.max.x && feet.max.x > b.box.min.x && feet.min.z < b.box.max.z &&
                              feet.max.z > b.box.min.z;
            if (!over) continue;
            const float top = b.box.max.y;
            if (oldBottom >= top - 0.3f && p.y + body.bottom <= top + 0.02f && vy <= 0) {
                p.y = top - body.bottom;
                grounded = true;
                yCheck = top - 0.2f;
                // A slowed runner is soon caught by the fireball: the planner avoids the pads like deadly ones.
                if (b.deadly || b.slow) return Outcome::Dies;
                if (b.slow) {
                    speed = r.minMovingSpeed;
                    force = r.minJumpForce;
                } else {
                    speed = r.maxMovingSpeed;
                    force = r.maxJumpForce;
                }
                if (b.turn) {
                    // The wait for the turning tap ends in a fall once the runner is half a block past
                    // the centre: landing near the far edge leaves no time to tap.
                    const float centre = Dot((b.box.min + b.box.max) * 0.5f, dir);
                    const float half = Dot(b.box.max - b.box.min, dir) * 0.5f;
                    return Dot(p, dir) - centre < half - 0.4f ? Outcome::ReachesTurn : Outcome::Dies;
                }
            }
        }
        const Aabb hull = BodyBox(body, p, -kDangerMargin);  // grown: touching counts, as for the mover
        for (const Box& b : view.boxes) {
            if (!Overlaps(hull, b.box)) continue;
            if (b.deadly) return Outcome::Dies;
            // Running into the front of a solid block: the mover stops, the run is over soon after.
            const float nearFace = std::min(Dot(b.box.min, dir), Dot(b.box.max, dir));
            if (b.solid && nearFace > Dot(p, dir) && hull.min.y < b.box.max.y - 0.3f) return Outcome::Dies;
        }
        if (!grounded && p.y <= yCheck && !Supported(view, p)) return Outcome::Dies;
    }
    survived = kHorizon;
    return Outcome::Survives;
}

View Look(Engine& engine, const PlayerController& r, Vec3 from) {
    View view;
    view.lowestTop = from.y;
    const Vec3 dir = r.movingDirection;
    engine.ForEachObject([&](SceneObject& o) {
        if (!o.activeInHierarchy() || &o == &r.sceneObject()) return;
        const std::string& tag = o.tag();
        for (const auto& component : o.components()) {
            const auto* c = dynamic_cast<const Collider*>(component.get());
            if (!c || !c->isActiveAndEnabled()) continue;
            if (dynamic_cast<const CharacterMover*>(c) && !IsDeadly(tag)) continue;  // harmless movers
            const Aabb b = c->bounds();
            const Vec3 offset = (b.min + b.max) * 0.5f - from;
            const float along = Dot(offset, dir);
            const float across = std::fabs(Dot(offset, Vec3{dir.z, 0, dir.x}));
            const float halfAcross = std::fabs(Dot((b.max - b.min) * 0.5f, Vec3{dir.z, 0, dir.x}));
            // Only what stands on the runner's line can touch it before the next turn.
            if (along < -6.0f || along > kLookAhead || across - halfAcross > 1.0f) continue;
            const bool deadly = IsDeadly(tag);
            const bool solid = !c->blocksNothing();
            if (!solid && !deadly && tag != "SpeedDownTrap") continue;  // coins, pickups, the recycler
            view.boxes.push_back({b, solid, deadly, tag == "SpeedDownTrap", tag == "LastGround", o.id()});
            if (solid && b.max.y < view.lowestTop && along > 0) view.lowestTop = b.max.y;
        }
    });
    return view;
}

}  // namespace

InputFrame Autopilot::Next(Engine& engine) {
    InputFrame input;
    ++framesSinceTap_;
    const GameManager* gm = GameManager::Instance;
    if (!gm || !gm->playerController || gm->gameState() != GameState::Playing) return input;
    const PlayerController& r = *gm->playerController;
    if (r.isDead || !r.charControl) return input;
    if (r.cameraController && r.cameraController->stop) return input;

    const Aabb rb = r.charControl->bounds();
    const Vec3 pos = r.transform().position();
    const Body body{pos, rb.min.y - pos.y, rb.max.y - pos.y, (rb.max.x - rb.min.x) * 0.5f};
    const bool grounded = r.charControl->isGrounded();
    const float dt = Time::deltaTime() > 0 ? Time::deltaTime() : 1.0f / 60.0f;
    auto tap = [&] {
        input.pointerDown = input.pointerHeld = true;
        framesSinceTap_ = 0;
    };

    // On a turn block: in normal mode the turn needs a tap, given once the runner stands on it.
    if (r.touchDisable) {
        if (gm->getStateLevel() != GameManager::EASY && r.currentLastGround &&
            r.currentLastGround->id() != lastTurnBlock_) {
            lastTurnBlock_ = r.currentLastGround->id();
            tap();
        }
        return input;
    }

    const View view = Look(engine, r, pos);
    // Plans: no tap, or a first tap after some frames, alone or with a second one later. The best
    // plan gets through (or lives longest) and, among equals, taps as late as possible: the later the
    // take-off, the further the landing, and a tap held back keeps every option open.
    static const int kFirst[] = {-1, 0, 1, 2, 3, 4, 6, 8, 10, 13, 16, 20, 25, 30, 36};
    Plan best{-2, -1};
    float bestTime = -1;
    bool bestOk = false;
    for (const int first : kFirst) {
        for (int k = 0; k <= (first < 0 ? 0 : 60); k += (k == 0 ? 6 : 3)) {
            const Plan plan{first, first < 0 || k == 0 ? -1 : first + k};
            float t = 0;
            const bool ok = Simulate(view, r, body, grounded, plan, dt, t) != Outcome::Dies;
            const int when = plan.firstTap < 0 ? 1000 : plan.firstTap;
            const int bestWhen = best.firstTap < 0 ? 1000 : best.firstTap;
            const bool better = ok != bestOk ? ok : (ok ? when > bestWhen : t > bestTime + 1e-4f);
            if (best.firstTap == -2 || better) {
                best = plan;
                bestTime = t;
                bestOk = ok;
            }
            if (ok) break;  // a second tap only matters when one alone does not get through
        }
        if (bestOk && best.firstTap < 0) break;  // running on quietly works: no need to look further
    }
    if (std::getenv("VORLA_BOT_DEBUG"))
        std::fprintf(stderr, "bot f=%llu pos=(%.2f %.2f %.2f) g=%d vy=%.2f plan=%d,%d ok=%d t=%.2f boxes=%zu\n",
                     static_cast<unsigned long long>(Time::frameCount()), pos.x, pos.y, pos.z, grounded,
                     r.verticalVelocity, best.firstTap, best.secondTap, bestOk, bestTime, view.boxes.size());
    if (best.firstTap == 0 && framesSinceTap_ > 1) tap();
    return input;
}

}  // namespace vorla

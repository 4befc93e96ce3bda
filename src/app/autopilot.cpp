#include "app/autopilot.h"

#include <algorithm>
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
constexpr float kHorizon = 1.6f;       // seconds each plan is played forward
constexpr float kSafetyMargin = 0.05f;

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

// Plays one plan forward with the runner's own rules of motion; returns how it ends and when.
Outcome Simulate(const View& view, const PlayerController& r, const Body& body, bool grounded, const Plan& plan,
                 float dt, float& survived) {
    Vec3 p = body.pos;
    float vy = r.verticalVelocity;
    float jumps = grounded ? 0.0f : std::max(r.jumpCount, 0.0f);
    float speed = r.movingSpeed, force = r.jumpForce;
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
                if (b.deadly) return Outcome::Dies;
                if (b.slow) {
                    speed = r.minMovingSpeed;
                    force = r.minJumpForce;
                } else {
                    speed = r.maxMovingSpeed;
                    force = r.maxJumpForce;
                }
                if (b.turn) return Outcome::ReachesTurn;
            }
        }
        const Aabb hull = BodyBox(body, p, kSafetyMargin);
        for (const Box& b : view.boxes) {
            if (!Overlaps(hull, b.box)) continue;
            if (b.deadly) return Outcome::Dies;
            // Running into the side of a solid block: the mover stops, the run is over soon after.
            if (b.solid && hull.min.y < b.box.max.y - 0.3f) return Outcome::Dies;
        }
        if (p.y + body.bottom < view.lowestTop - 2.0f) return Outcome::Dies;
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
            if (dynamic_cast<const CharacterMover*>(c) && tag != "FireBall") continue;  // other movers
            const Aabb b = c->bounds();
            const float along = Dot((b.min + b.max) * 0.5f - from, dir);
            if (along < -6.0f || along > kLookAhead) continue;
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
    float best = -1;
    Plan bestPlan;
    // Quietest first: no tap, one tap now, then a tap now with a second one later.
    std::vector<Plan> plans{{-1, -1}, {0, -1}};
    for (int k = 6; k <= 60; k += 3) plans.push_back({0, k});
    for (const Plan& plan : plans) {
        float survived = 0;
        const Outcome out = Simulate(view, r, body, grounded, plan, dt, survived);
        if (out != Outcome::Dies) {
            bestPlan = plan;
            best = kHorizon + 1;
            break;
        }
        if (survived > best) {
            best = survived;
            bestPlan = plan;
        }
    }
    if (bestPlan.firstTap == 0 && framesSinceTap_ > 1) tap();
    return input;
}

}  // namespace vorla

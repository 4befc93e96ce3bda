// SPDX-License-Identifier: MIT
#include "hazards/torus_trap_controller.h"

#include <cmath>

#include "flow/game_manager.h"
#include "hazards/bullet_controller.h"
#include "platform/animation/particle_system.h"
#include "platform/render/renderer.h"
#include "player/player_controller.h"

namespace vorla {

void TorusTrapController::VisitReferences(const ReferenceMap& map) {
    map(gameManager);
    map(playerControl);
    map(glow);
}

Event<TorusTrapController&, SceneObject&> TorusTrapController::Fired =
    EventWithNoOpListener<TorusTrapController&, SceneObject&>();

float RoundHalfEven(float value) { return value - std::remainder(value, 1.0f); }

// The conductor places the chosen runner before it builds the pools, so both are known here.
void TorusTrapController::OnCreate() {
    gameManager = GameManager::Instance;
    if (gameManager) playerControl = gameManager->playerController;
    if (const Renderer* renderer = sceneObject().GetComponentInChildren<Renderer>(true))
        size = renderer->bounds().size();
}

void TorusTrapController::OnEnable() {
    ShowWatching(true);
    StartRoutine(CheckPosition());
}

// A torus that has fired, or seen the runner die, is done until it is taken again: its eye goes
// quiet, so a player can tell a spent torus from one still watching.
void TorusTrapController::ShowWatching(bool watching) {
    if (glow) glow->SetEmissionEnabled(watching);
}

// A torus taken from its pool is activated at the origin and moved in the same frame.
Routine TorusTrapController::CheckPosition() {
    while (transform().position() == Vec3::Zero()) co_await Seconds{kPlacedPoll};
    StartRoutine(CheckAndFire());
}

Routine TorusTrapController::CheckAndFire() {
    // A yaw a hair under 360 is the same as 0.
    const float yaw = std::fmod(RoundHalfEven(transform().eulerAngles().y), 360.0f);
    checkXPos = yaw == 0;
    const Vec3 at = transform().position();
    checkPos = RoundHalfEven(checkXPos ? at.x : at.z);
    for (;;) {
        if (!playerControl || playerControl->isDead) break;
        const Vec3 runner = playerControl->transform().position();
        if (RoundHalfEven(checkXPos ? runner.x : runner.z) == checkPos) {
            Fire();
            break;
        }
        co_await NextFrame{};
    }
    ShowWatching(false);
}

void TorusTrapController::Fire() {
    const Vec3 spawn = transform().position() + Vec3{0, 0.5f * size.y, 0};
    SceneObject* bullet = gameManager ? gameManager->GetBullet() : nullptr;
    if (!bullet) return;
    bullet->transform().SetPosition(spawn);
    BulletController* flight = bullet->GetComponent<BulletController>();
    if (checkXPos) {
        bullet->transform().SetEulerAngles({0, -180, 0});
        if (flight) flight->dir = {0, 0, -1};
    } else {
        bullet->transform().SetEulerAngles({0, -90, 0});
        if (flight) flight->dir = {-1, 0, 0};
    }
    Fired.Raise(*this, *bullet);
}

}  // namespace vorla

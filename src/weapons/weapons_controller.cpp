// SPDX-License-Identifier: MIT
#include "weapons/weapons_controller.h"

#include <algorithm>

#include "platform/physics/collider.h"
#include "platform/random.h"
#include "platform/time.h"
#include "weapons/weapons_manager.h"

namespace vorla {

// Takes a pooled pickup through one use: OnEnable arms it and starts the endless spin, a touch
// hands its load to the WeaponsManager, and Up lifts it and deactivates it. The collider guards
// the sequence, since it is switched off at the touch and on again by the next OnEnable, so one
// use grants its load once. PickedUp is raised last, when the manager already holds the new
// values.
Event<WeaponsController&> WeaponsController::PickedUp = EventWithNoOpListener<WeaponsController&>();

void WeaponsController::VisitReferences(const ReferenceMap& map) { map(meshCollider); }

int WeaponsController::Kind() const { return isGun ? W_Guns : isRifle ? W_Rifle : isShotgun ? W_Shotgun : 0; }

void WeaponsController::OnEnable() {
    if (!meshCollider) meshCollider = sceneObject().GetComponent<Collider>();
    if (meshCollider) meshCollider->SetEnabled(true);
    speed = Random::Float(4, 7);
    StartRoutine(Rotate());
}

void WeaponsController::OnTriggerEnter(Collider& other) {
    if (other.Tag() != "Player") return;
    WeaponsManager* manager = WeaponsManager::Instance;
    // Without a manager the pickup stays touchable and keeps spinning.
    if (!manager) return;
    switch (Kind()) {
        case W_Guns:
            manager->reloadGuns();
            break;
        case W_Rifle:
            manager->reloadRifle();
            break;
        case W_Shotgun:
            manager->reloadShotgun();
            break;
        default:
            break;
    }
    if (Kind() != 0) manager->setBullets(Kind(), bullets);
    manager->setDamage(damage);
    if (meshCollider) meshCollider->SetEnabled(false);
    StartRoutine(Up());
    PickedUp.Raise(*this);
}

Routine WeaponsController::Rotate() {
    EulerTurn spin;
    for (;;) {
        // A speed of 5 turns it 300 degrees per second at 60 frames per second.
        transform().RotateBy(spin({0, speed, 0}));
        co_await NextFrame{};
    }
}

Routine WeaponsController::Up() {
    const Vec3 start = transform().position();
    for (float elapsed = 0; elapsed < kRiseTime;) {
        elapsed += Time::deltaTime();
        Vec3 p = transform().position();
        // Only y is written, from the fixed start, and the min keeps a long last frame from
        // overshooting the rise.
        p.y = Lerp(start.y, start.y + kRise, std::min(elapsed / kRiseTime, 1.0f));
        transform().SetPosition(p);
        co_await NextFrame{};
    }
    // Put away before it goes inactive: deactivating ends this routine.
    transform().SetRotation(Quat::Identity());
    transform().SetPosition(Vec3::Zero());
    sceneObject().SetActive(false);
}

}  // namespace vorla

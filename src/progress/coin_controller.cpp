// SPDX-License-Identifier: MIT
#include "progress/coin_controller.h"

#include <algorithm>

#include "audio/sound_manager.h"
#include "platform/physics/collider.h"
#include "platform/random.h"
#include "platform/time.h"
#include "progress/coin_manager.h"

namespace vorla {

namespace {

constexpr float kRiseHeight = 10.0f;
constexpr float kRiseTime = 1.0f;

}  // namespace

void CoinController::VisitReferences(const ReferenceMap& map) { map(meshCollider); }

// The pool enables a coin each time it places it: the coin can be taken again and spins anew.
void CoinController::OnEnable() {
    if (!meshCollider) meshCollider = sceneObject().GetComponent<Collider>();
    meshCollider->SetEnabled(true);
    speed = Random::Float(4.0f, 7.0f);
    StartRoutine(Rotate());
}

void CoinController::OnTriggerEnter(Collider& other) {
    if (other.Tag() != "Player") return;
    if (SoundManager* sound = SoundManager::Instance) sound->PlaySound(sound->coin, true, 1.0f);
    meshCollider->SetEnabled(false);  // taken once only
    CoinManager::Instance->AddCoins(1);
    StartRoutine(Up());
}

// Per frame on purpose: the spin follows the frame rate.
Routine CoinController::Rotate() {
    EulerTurn spin;
    for (;;) {
        transform().RotateBy(spin({0, speed, 0}));
        co_await NextFrame{};
    }
}

Routine CoinController::Up() {
    const float startY = transform().position().y;
    const float endY = startY + kRiseHeight;
    float t = 0;
    while (t < kRiseTime) {
        t += Time::deltaTime();
        transform().SetY(Lerp(startY, endY, std::min(t / kRiseTime, 1.0f)));
        co_await NextFrame{};
    }
    // Back to its pool: inactive, at the origin, unturned.
    sceneObject().SetActive(false);
    transform().SetEulerAngles({0, 0, 0});
    transform().SetPosition({0, 0, 0});
}

}  // namespace vorla

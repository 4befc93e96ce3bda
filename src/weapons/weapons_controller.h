// SPDX-License-Identifier: MIT
// A weapon pickup: spins while it waits; touched by the runner it grants its weapon, bullets and
// damage, plays the weapon's reload sound, and rises 10 units in 1 s before it goes back to its pool.
#pragma once

#include "platform/behaviour.h"
#include "platform/event.h"
#include "weapons/weapons_manager.h"

namespace vorla {

class Collider;

class WeaponsController : public Behaviour {
public:
    // For tools: raised once a pickup has armed the runner.
    static Event<WeaponsController&> PickedUp;

    // The same weapon types and keys as the manager's.
    static constexpr int W_Guns = WeaponsManager::W_Guns;
    static constexpr int W_Rifle = WeaponsManager::W_Rifle;
    static constexpr int W_Shotgun = WeaponsManager::W_Shotgun;
    static constexpr const char* WEAPONS = WeaponsManager::WEAPONS;
    static constexpr const char* BULLETS = WeaponsManager::BULLETS;
    static constexpr const char* DAMAGE = WeaponsManager::DAMAGE;
    static constexpr float kRise = 10.0f;
    static constexpr float kRiseTime = 1.0f;

    int bullets = 0;
    int damage = 0;
    Collider* meshCollider = nullptr;
    float speed = 0;  // degrees per frame on purpose: the spin follows the frame rate
    bool isGun = false;
    bool isRifle = false;
    bool isShotgun = false;

    // The weapon it grants: 1, 2 or 3 by the first flag set, 0 when none is.
    int Kind() const;

    void VisitReferences(const ReferenceMap& map) override;
    void OnEnable() override;
    void OnTriggerEnter(Collider& other) override;

private:
    Routine Rotate();
    Routine Up();
};

}  // namespace vorla

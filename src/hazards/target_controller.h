// SPDX-License-Identifier: MIT
// A shootable target: a stock of health that shots wear down; the chasing fireball kills it at once.
// Dying plays a burst, hides the visible part, switches the collider off (so no shot reaches it and it
// kills nothing) and, once the burst is over, resets it and hands it back to its pool.
#pragma once

#include "platform/behaviour.h"
#include "platform/event.h"

namespace vorla {

class Collider;
class ParticleSystem;

class TargetController : public Behaviour {
public:
    // For tools: raised when a target dies, with "shot" or "fireball".
    static Event<TargetController&, const char*> Killed;

    float life = 10;
    float health = 0;
    ParticleSystem* particle = nullptr;
    SceneObject* targetObjet = nullptr;
    bool isDead = false;
    Collider* meshCollider = nullptr;

    void VisitReferences(const ReferenceMap& map) override;
    void OnCreate() override;
    void OnEnable() override;
    void OnTriggerEnter(Collider& other) override;

    void TakeDamage(int amount);

private:
    void Die(const char* by);
    Routine resetPositionObject(float delay, std::uint32_t enabling);
    void Park();
    void SetCollidersEnabled(bool enabled);

    std::uint32_t enablings_ = 0;  // which taking from the pool a reset belongs to
};

}  // namespace vorla

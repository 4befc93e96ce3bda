// SPDX-License-Identifier: MIT
#include "hazards/target_controller.h"

#include "flow/game_manager.h"
#include "platform/animation/particle_system.h"
#include "platform/physics/collider.h"

namespace vorla {

Event<TargetController&, const char*> TargetController::Killed =
    EventWithNoOpListener<TargetController&, const char*>();

void TargetController::VisitReferences(const ReferenceMap& map) {
    map(particle);
    map(targetObjet);
    map(meshCollider);
}

void TargetController::OnCreate() {
    health = life;
    if (!targetObjet) targetObjet = &sceneObject();
}

// Targets stand on pooled objects: every taking from the pool brings the target back whole.
void TargetController::OnEnable() {
    ++enablings_;
    if (!meshCollider) meshCollider = sceneObject().GetComponent<Collider>();
    SetCollidersEnabled(true);
    if (!targetObjet->activeSelf()) targetObjet->SetActive(true);
    health = life;
    isDead = false;
}

void TargetController::OnTriggerEnter(Collider& other) {
    if (other.Tag() != "FireBall") return;
    const bool first = !isDead;
    isDead = true;
    Die(first ? "fireball" : nullptr);
}

void TargetController::TakeDamage(int amount) {
    health -= static_cast<float>(amount);
    if (health <= 0 && !isDead) {
        isDead = true;
        Die("shot");
    }
}

// `by` is empty for a second death of a dying target: it plays again but counts once.
// A target that is its own visible part cannot wait out its burst once hidden, as a hidden object
// runs no routines: it is parked at once, and its burst plays on from where it was.
void TargetController::Die(const char* by) {
    if (by) Killed.Raise(*this, by);
    if (particle) particle->Play();
    SetCollidersEnabled(false);
    if (targetObjet == &sceneObject()) {
        Park();
        return;
    }
    targetObjet->SetActive(false);
    const float delay = particle ? particle->duration + particle->startLifetime : 0.0f;
    StartRoutine(resetPositionObject(delay, enablings_));
}

// A second reset (a fireball touching a dying target) belongs to the same taking and does the same;
// one that outlived a handing back and a new taking leaves the new one alone.
Routine TargetController::resetPositionObject(float delay, std::uint32_t enabling) {
    co_await Seconds{delay};
    if (enabling != enablings_) co_return;
    Park();
}

// All of them, not only the one shots hit: a dying target no longer kills either.
void TargetController::SetCollidersEnabled(bool enabled) {
    if (meshCollider) meshCollider->SetEnabled(enabled);
    for (const auto& component : sceneObject().components())
        if (auto* collider = dynamic_cast<Collider*>(component.get())) collider->SetEnabled(enabled);
}

// The visible part comes back before the target goes to its pool, so taking it again shows it.
void TargetController::Park() {
    health = life;
    isDead = true;
    if (targetObjet != &sceneObject()) targetObjet->SetActive(true);
    if (GameManager* manager = GameManager::Instance)
        manager->HandBack(sceneObject());
    else
        sceneObject().SetActive(false);
}

}  // namespace vorla

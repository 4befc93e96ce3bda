// SPDX-License-Identifier: MIT
#include "platform/animation/animation_world.h"

#include <algorithm>

#include "platform/animation/animator.h"
#include "platform/animation/particle_system.h"

namespace vorla {

// Holds the attached animators and particle systems and steps them. A particle system's awake flag
// mirrors its place on the live list: Wake sets both, and Update or Remove clears both.
void AnimationWorld::Remove(Animator& a) {
    animators_.erase(std::remove(animators_.begin(), animators_.end(), &a), animators_.end());
}

void AnimationWorld::Remove(ParticleSystem& p) {
    particleSystems_.erase(std::remove(particleSystems_.begin(), particleSystems_.end(), &p),
                           particleSystems_.end());
    if (p.state_.awake) alive_.erase(std::remove(alive_.begin(), alive_.end(), &p), alive_.end());
    p.state_.awake = false;
}

void AnimationWorld::Wake(ParticleSystem& p) {
    if (p.state_.awake) return;
    p.state_.awake = true;
    alive_.push_back(&p);
}

void AnimationWorld::Update(float dt) {
    for (Animator* a : animators_) {
        if (a->isActiveAndEnabled()) a->Step(dt);
        // Runs for disabled animators too, so a trigger set meanwhile does not wait for
        // re-enabling.
        a->DropTriggers();
    }
    // Each system draws from its own generator, so the order they step in does not matter.
    std::size_t kept = 0;
    // Compacts in place: if B of A, B, C has finished, C moves to slot 1 and the size becomes 2.
    for (ParticleSystem* p : alive_) {
        if (p->isActiveAndEnabled()) p->Simulate(dt);
        if (p->IsAlive())
            alive_[kept++] = p;
        else
            p->state_.awake = false;
    }
    alive_.resize(kept);
}

}  // namespace vorla

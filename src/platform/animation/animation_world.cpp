// SPDX-License-Identifier: MIT
#include "platform/animation/animation_world.h"

#include <algorithm>

#include "platform/animation/animator.h"
#include "platform/animation/particle_system.h"

namespace vorla {

void AnimationWorld::Remove(Animator& a) {
    animators_.erase(std::remove(animators_.begin(), animators_.end(), &a), animators_.end());
}

void AnimationWorld::Remove(ParticleSystem& p) {
    particleSystems_.erase(std::remove(particleSystems_.begin(), particleSystems_.end(), &p),
                           particleSystems_.end());
}

void AnimationWorld::Update(float dt) {
    for (Animator* a : animators_) {
        if (a->isActiveAndEnabled()) a->Step(dt);
        a->DropTriggers();
    }
    for (ParticleSystem* p : particleSystems_)
        if (p->isActiveAndEnabled()) p->Simulate(dt);
}

}  // namespace vorla

// SPDX-License-Identifier: MIT
// The live animators and particle systems, stepped once per frame after the late frame steps. The
// render server owns it and calls Update; the backend reads the lists to pose and draw.
#pragma once

#include <vector>

namespace vorla {

class Animator;
class ParticleSystem;

class AnimationWorld {
public:
    // Animators take their transitions and advance, then every trigger still set is dropped;
    // particle systems that are alive (playing or showing particles) simulate. Most lie idle in pools,
    // so only the live ones are walked.
    void Update(float dt);

    const std::vector<Animator*>& animators() const { return animators_; }
    const std::vector<ParticleSystem*>& particleSystems() const { return particleSystems_; }

private:
    friend class Animator;
    friend class ParticleSystem;
    void Add(Animator& a) { animators_.push_back(&a); }
    void Remove(Animator& a);
    void Add(ParticleSystem& p) {
        particleSystems_.push_back(&p);
        alive_.reserve(particleSystems_.capacity());  // so waking never allocates in play
    }
    void Remove(ParticleSystem& p);
    // The system started playing; it stays on the live list until it is no longer alive.
    void Wake(ParticleSystem& p);

    std::vector<Animator*> animators_;
    std::vector<ParticleSystem*> particleSystems_;
    std::vector<ParticleSystem*> alive_;
};

}  // namespace vorla

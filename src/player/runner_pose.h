// SPDX-License-Identifier: MIT
// The runner's motion, drawn from its animator and its mover: the legs and arms swing while it runs, it
// stretches as it takes off and squashes as it lands, with a puff of dust, and at its death it bursts
// and the drawn view shakes for a moment; a coin taken sparkles. Only the figure moves; the runner's mover,
// and so the play, stays as it is. The level camera keeps still at the death: the shake is the renderer's
// offset only.
#pragma once

#include <vector>

#include "platform/behaviour.h"

namespace vorla {

class Animator;
class CharacterMover;
class ParticleSystem;
class PlayerController;

class RunnerPose : public Behaviour {
public:
    // Authored with the runner.
    SceneObject* figure = nullptr;      // holds the parts; squashed and stretched about the feet
    std::vector<SceneObject*> legs;     // pivots at the hips, then
    std::vector<SceneObject*> arms;     // at the shoulders, left before right
    ParticleSystem* dust = nullptr;     // at the feet, one puff a landing
    ParticleSystem* burst = nullptr;    // the death's
    ParticleSystem* sparkle = nullptr;  // a coin taken
    float strideDegrees = 40;           // the legs' swing either way while running
    float armDegrees = 35;
    float stridesPerSecond = 2.2f;  // full cycles of both legs
    float squashSeconds = 0.2f;
    float shakeSeconds = 0.35f;
    float shakeAmount = 0.18f;  // world units at the start of the shake

    void VisitReferences(const ReferenceMap& map) override;
    void OnEnable() override;
    void OnDisable() override;
    void OnFirstFrame() override;
    void OnLateFrame() override;

private:
    void OnCoinsUpdated(int coins);
    void Swing(float legs, float arms);
    void Squash(float dt);
    void Shake(float dt);

    PlayerController* player_ = nullptr;
    Animator* anim_ = nullptr;
    float phase_ = 0;
    bool wasGrounded_ = true;
    float squashTime_ = -1;    // since the last take-off or landing; negative when at rest
    bool stretching_ = false;  // a take-off's stretch, not a landing's squash
    bool burst_ = false;
    float shakeLeft_ = 0;
};

}  // namespace vorla

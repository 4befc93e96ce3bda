// SPDX-License-Identifier: MIT
#include "player/runner_pose.h"

#include <cmath>

#include "platform/animation/animator.h"
#include "platform/animation/particle_system.h"
#include "platform/engine.h"
#include "platform/physics/character_mover.h"
#include "platform/render/render_world.h"
#include "platform/time.h"
#include "player/player_controller.h"
#include "progress/coin_manager.h"

namespace vorla {

namespace {

// A hash of the time into -1..1, so the shake needs no draws of the game's seeded generator.
float Jitter(float t, float seed) {
    // The large factor turns tiny changes of t into unrelated fractions; the fraction, 0 to 1, is
    // then stretched to -1..1, so 0.75 gives 0.5.
    const float s = std::sin(t * 91.7f + seed * 47.3f) * 43758.5453f;
    return (s - std::floor(s)) * 2 - 1;
}

}  // namespace

void RunnerPose::VisitReferences(const ReferenceMap& map) {
    map(figure);
    map(legs);
    map(arms);
    map(dust);
    map(burst);
    map(sparkle);
}

// The event is static and outlives this pose, so OnDisable has to take back what is subscribed
// here.
void RunnerPose::OnEnable() { CoinManager::CoinsUpdated.Subscribe<&RunnerPose::OnCoinsUpdated>(this); }

void RunnerPose::OnDisable() { CoinManager::CoinsUpdated.Unsubscribe<&RunnerPose::OnCoinsUpdated>(this); }

void RunnerPose::OnCoinsUpdated(int) {
    if (sparkle && !player_->isDead) sparkle->Play();
}

void RunnerPose::OnFirstFrame() {
    player_ = sceneObject().GetComponent<PlayerController>();
    anim_ = sceneObject().GetComponent<Animator>();
}

void RunnerPose::OnLateFrame() {
    const float dt = Time::deltaTime();
    const bool grounded = player_->charControl && player_->charControl->isGrounded();
    if (player_->isDead) {
        // The dead branch runs every frame; this latch starts the burst and the shake only once.
        if (!burst_) {
            burst_ = true;
            shakeLeft_ = shakeSeconds;
            if (burst) burst->Play();
        }
        Swing(0, 0);
        Shake(dt);
        return;
    }
    if (anim_->IsInState("Run") || anim_->IsInState("Gun")) {
        // In radians: at 2.2 strides a second, a 1/60 s frame adds about 0.23. The phase is kept
        // through a jump, so the stride resumes where it stopped.
        phase_ += dt * stridesPerSecond * 2 * kPi;
        const float s = std::sin(phase_);
        Swing(s * strideDegrees, s * armDegrees);
    } else if (anim_->IsInState("Jump")) {
        Swing(-25, -150);  // knees up, arms high
    } else {
        Swing(0, 0);
    }
    // Only a change of footing starts a stretch or squash, and one still running restarts from
    // zero.
    if (grounded != wasGrounded_) {
        squashTime_ = 0;
        stretching_ = !grounded;
        if (grounded && dust) dust->Play();
    }
    wasGrounded_ = grounded;
    Squash(dt);
}

void RunnerPose::Swing(float legDegrees, float armDegrees) {
    // Odd parts mirror even ones: at the peak of a default stride the legs stand at 40 and -40,
    // the arms at -35 and 35.
    for (std::size_t i = 0; i < legs.size(); ++i)
        legs[i]->transform().SetLocalEulerAngles({i % 2 ? -legDegrees : legDegrees, 0, 0});
    for (std::size_t i = 0; i < arms.size(); ++i) {
        // Arms swing against the legs; raised both at once.
        const float a = armDegrees < -90 ? armDegrees : (i % 2 ? armDegrees : -armDegrees);
        arms[i]->transform().SetLocalEulerAngles({a, 0, 0});
    }
}

// A take-off stretches the figure up, a landing squashes it; either eases back to rest.
void RunnerPose::Squash(float dt) {
    if (!figure) return;
    float k = 0;
    if (squashTime_ >= 0) {
        squashTime_ += dt;
        // Half a sine wave over squashSeconds, so the scale leaves 1 and returns to it without a
        // jump.
        const float t = squashTime_ / squashSeconds;
        if (t >= 1)
            squashTime_ = -1;
        else
            k = (stretching_ ? 0.16f : -0.2f) * std::sin(t * kPi);
    }
    // The width changes half as much, the other way: a landing's peak of k = -0.2 gives height 0.8
    // and width 1.1.
    figure->transform().SetLocalScale({1 - k * 0.5f, 1 + k, 1 - k * 0.5f});
}

void RunnerPose::Shake(float dt) {
    RenderSettings& settings = sceneObject().engine().render().settings();
    if (shakeLeft_ <= 0) {
        settings.viewShake = {};
        return;
    }
    shakeLeft_ = std::fmax(shakeLeft_ - dt, 0.0f);
    // Fades linearly: with half the time left, 0.18 becomes 0.09 units. The offset is assigned,
    // not added, so it cannot drift.
    const float strength = shakeAmount * shakeLeft_ / shakeSeconds;
    const float t = Time::time();
    settings.viewShake = Vec3{Jitter(t, 1), Jitter(t, 2), Jitter(t, 3)} * strength;
}

}  // namespace vorla

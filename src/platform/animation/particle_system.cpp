// SPDX-License-Identifier: MIT
#include "platform/animation/particle_system.h"

#include <algorithm>
#include <cmath>

#include "platform/engine.h"
#include "platform/render/render_world.h"
#include "platform/scene_object.h"

namespace vorla {

namespace {

// Play opens a cycle and wakes the system in its AnimationWorld; each Simulate then ages the
// existing particles before emitting new ones, by burst and by rate. A cycle that does not loop
// ends in a tail with no emission, and playing stays set until the last particle is gone. Stop
// ends emission at once but leaves live particles to age. Random draws come from one generator per
// system, so the same seed, settings and steps repeat the same effect.
constexpr float kGravity = 9.81f;

Color Mix(Color a, Color b, float t) {
    return {Lerp(a.r, b.r, t), Lerp(a.g, b.g, t), Lerp(a.b, b.b, t), Lerp(a.a, b.a, t)};
}

// SplitMix64 (Steele, Lea and Flood, "Fast Splittable Pseudorandom Number Generators").
std::uint64_t SplitMix(std::uint64_t& state) {
    std::uint64_t z = (state += 0x9e3779b97f4a7c15ULL);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
    return z ^ (z >> 31);
}

}  // namespace

float ParticleSystem::NextFloat() {
    // Keeps the top 24 bits and scales by 2^-24: the result is in [0, 1) and exact in a float.
    return static_cast<float>(SplitMix(state_.rng) >> 40) * (1.0f / 16777216.0f);
}

void ParticleSystem::OnAttach() {
    // A zero seed means one derived from the object's id.
    state_.rng = randomSeed ? randomSeed : 0x5eed0000ULL + sceneObject().id();
    state_.world = &sceneObject().engine().render().animation();
    state_.world->Add(*this);
    // Play may have run before there was a world to wake in.
    if (IsAlive()) state_.world->Wake(*this);
}

void ParticleSystem::OnDetach() {
    state_.world->Remove(*this);
    state_.world = nullptr;
}

void ParticleSystem::OnActiveChanged(bool active) {
    // Has to come before Play, which returns early while playing is set.
    Stop();
    Clear();
    // Objects go live while a level is built, so an effect's first play in the run finds its buffer.
    if (active) state_.particles.reserve(static_cast<std::size_t>(std::max(0, maxParticles)));
    if (active && playOnAwake) Play();
}

void ParticleSystem::Play() {
    if (state_.playing) return;
    // The buffer grows here if at all, never while simulating.
    state_.particles.reserve(static_cast<std::size_t>(std::max(0, maxParticles)));
    state_.playing = true;
    state_.time = 0;
    state_.toEmit = 0;
    state_.cycleOver = false;
    state_.burstDue = true;
    if (state_.world) state_.world->Wake(*this);
}

void ParticleSystem::Stop() {
    state_.playing = false;
    state_.burstDue = false;
}

bool ParticleSystem::isEmitting() const { return state_.playing && !state_.cycleOver && state_.emission; }

void ParticleSystem::Simulate(float dt) {
    Age(dt);
    if (!state_.playing) return;
    if (state_.cycleOver) {
        if (state_.particles.empty()) state_.playing = false;
        return;
    }
    // The due flag is cleared even with emission off, so a missed burst is not made up later in
    // the cycle.
    if (state_.burstDue && state_.emission) Emit(burstCount);
    state_.burstDue = false;
    // Emission stops with the cycle: the part of the frame past its end makes no particles.
    const float emitting = loop ? dt : std::max(0.0f, std::min(dt, duration - state_.time));
    state_.time += dt;
    if (state_.emission) {
        state_.toEmit += rateOverTime * emitting;
        // The fraction carries over: 10 per second at 0.25 s steps gives 2.5, emits 2 and keeps
        // 0.5, then emits 3.
        const int whole = static_cast<int>(state_.toEmit);
        state_.toEmit -= static_cast<float>(whole);
        Emit(whole);
    }
    if (state_.time < duration) return;
    if (loop) {
        // Keeps the overshoot: with a duration of 1, a time of 1.2 goes on from 0.2. A zero
        // duration would make fmod return NaN.
        state_.time = duration > 0 ? std::fmod(state_.time, duration) : 0.0f;
        state_.burstDue = true;
    } else {
        state_.cycleOver = true;
    }
}

void ParticleSystem::Age(float dt) {
    auto& list = state_.particles;
    if (list.empty()) return;  // nothing to age: spare the world rotation it would read
    Vec3 gravity{0, -kGravity * gravityModifier, 0};
    // Local particles live in the system's own frame, so world down is turned by the inverse
    // rotation.
    if (!worldSpace) gravity = transform().rotation().Conjugate().Rotate(gravity);
    for (std::size_t i = 0; i < list.size();) {
        Particle& p = list[i];
        p.age += dt;
        if (p.age >= p.lifetime) {
            p = list.back();  // order does not matter to the drawing
            list.pop_back();
            // The index stays put, so the particle moved into this slot is aged too.
            continue;
        }
        p.velocity += gravity * dt;
        p.position += p.velocity * dt;
        ++i;
    }
    for (Particle& p : list) {
        const float t = p.age / p.lifetime;
        p.color = Mix(startColor, endColor, t);
        p.size = p.startSize * Lerp(1.0f, endSizeScale, t);
    }
}

void ParticleSystem::Emit(int count) {
    auto& list = state_.particles;
    // Staying within capacity means push_back never reallocates; particles over the limit are
    // dropped, not postponed.
    const auto capacity = std::min(list.capacity(), static_cast<std::size_t>(std::max(0, maxParticles)));
    const Transform& t = transform();
    // A cone angle of 0 gives 1, straight along +z; 90 gives 0, a half sphere; -1 covers the whole
    // sphere.
    const float cosLimit =
        shape == EmitShape::Cone ? std::cos(Clamp(shapeAngle, 0.0f, 180.0f) * kDegToRad) : -1.0f;
    for (int n = 0; n < count && list.size() < capacity; ++n) {
        // A direction drawn evenly over the cap of the unit sphere around +z down to cosLimit.
        const float cosTheta = Lerp(1.0f, cosLimit, NextFloat());
        const float sinTheta = std::sqrt(std::max(0.0f, 1.0f - cosTheta * cosTheta));
        const float phi = 2.0f * kPi * NextFloat();
        const Vec3 dir{sinTheta * std::cos(phi), sinTheta * std::sin(phi), cosTheta};
        const Vec3 offset = dir * (shapeRadius * NextFloat());
        // Maps [0, 1) to [-1, 1): a startSpeed of 5 with variation 0.2 gives speeds from 4 to just
        // under 6.
        const float speed = startSpeed * (1.0f + variation * (2.0f * NextFloat() - 1.0f));
        const float size = startSize * (1.0f + variation * (2.0f * NextFloat() - 1.0f));
        Particle p;
        p.position = worldSpace ? t.TransformPoint(offset) : offset;
        p.velocity = (worldSpace ? t.rotation().Rotate(dir) : dir) * speed;
        p.color = startColor;
        p.size = p.startSize = size;
        // Age divides by the lifetime, so it must stay above zero.
        p.lifetime = std::max(startLifetime, 1e-4f);
        list.push_back(p);
    }
}

}  // namespace vorla

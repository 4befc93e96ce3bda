// SPDX-License-Identifier: MIT
// A CPU particle effect: emits from its object in cycles of `duration` seconds, at a rate and in
// bursts, and moves its particles under gravity until their lifetime ends. Particles live in a buffer
// of fixed capacity that the backend draws as camera-facing quads.
//
// Each system draws from its own generator, seeded from its object's id (or `randomSeed`), so effects
// never take numbers from the game's random stream.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/component.h"
#include "platform/math.h"

namespace vorla {

struct Particle {
    Vec3 position;  // world space, or the system's own space when it does not simulate in the world
    Vec3 velocity;
    Color color;
    float size = 1;  // now
    float startSize = 1;
    float age = 0;
    float lifetime = 1;
};

enum class EmitShape : std::uint8_t {
    Cone,    // about the object's forward, `shapeAngle` wide
    Sphere,  // every way
};

class AnimationWorld;

class ParticleSystem : public Component {
public:
    // Tuning, authored with the effect.
    float duration = 5.0f;  // seconds of one emission cycle
    bool loop = true;
    float startLifetime = 5.0f;  // seconds each particle lives
    float startSpeed = 5.0f;
    float startSize = 1.0f;
    float variation = 0.0f;  // spread of start speed and size, as a fraction either way
    Color startColor = Color::White();
    Color endColor = Color::White();  // reached at the end of each particle's life
    float endSizeScale = 1.0f;        // size at the end of life, as a multiple of the start size
    float gravityModifier = 0.0f;     // multiples of 9.81 units/s^2 downwards
    float rateOverTime = 10.0f;       // particles per second while emitting
    int burstCount = 0;               // particles at the start of each cycle
    int maxParticles = 200;           // capacity of the buffer
    EmitShape shape = EmitShape::Cone;
    float shapeAngle = 25.0f;      // half-angle of the cone, degrees
    float shapeRadius = 0.0f;      // particles start within this distance of the object
    bool worldSpace = true;        // false: particles move with the object
    bool playOnAwake = true;       // plays afresh each time the object becomes active
    std::uint64_t randomSeed = 0;  // 0: from the object's id

    // Starts a cycle from its beginning; does nothing while already playing.
    void Play();
    // Stops emitting; the particles out there live their lives.
    void Stop();
    // Removes every particle now.
    void Clear() { state_.particles.clear(); }

    // From Play until Stop; a system that does not loop also stops once its cycle is over and its
    // last particle has died.
    bool isPlaying() const { return state_.playing; }
    bool isEmitting() const;
    // Playing or still showing particles.
    bool IsAlive() const { return state_.playing || !state_.particles.empty(); }
    void SetEmissionEnabled(bool enabled) { state_.emission = enabled; }
    bool emissionEnabled() const { return state_.emission; }
    // Seconds into the current cycle.
    float time() const { return state_.time; }

    const std::vector<Particle>& particles() const { return state_.particles; }
    int particleCount() const { return static_cast<int>(state_.particles.size()); }

protected:
    void OnAttach() override;
    void OnDetach() override;
    void OnActiveChanged(bool active) override;

private:
    friend class AnimationWorld;

    // What a run of the effect leaves behind; a copy (a clone of the template) starts without it.
    struct State {
        State() = default;
        State(const State&) : State() {}
        State& operator=(const State&) = delete;

        std::vector<Particle> particles;
        std::uint64_t rng = 0;
        float time = 0;
        float toEmit = 0;  // fractional particles carried to the next frame
        bool playing = false;
        bool cycleOver = false;
        bool burstDue = false;
        bool emission = true;
        AnimationWorld* world = nullptr;  // while attached
        bool awake = false;               // on the world's live list
    };

    void Simulate(float dt);
    void Age(float dt);
    void Emit(int count);
    float NextFloat();  // uniform in [0, 1)

    State state_;
};

}  // namespace vorla

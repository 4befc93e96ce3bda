// SPDX-License-Identifier: MIT
#include "scenes/target_kit.h"

#include "hazards/target_controller.h"
#include "platform/animation/particle_system.h"
#include "platform/engine.h"

namespace vorla {

namespace {

// A one-shot effect: it neither loops nor plays on awake, so nothing shows until the controller
// that holds it starts it. It sits half a unit above the object's origin.
ParticleSystem& Burst(SceneObject& object, Color color) {
    SceneObject& burst = object.engine().CreateObject("Burst", &object);
    burst.transform().SetLocalPosition({0, 0.5f, 0});
    ParticleSystem& p = burst.AddComponent<ParticleSystem>();
    p.loop = false;
    p.playOnAwake = false;
    p.duration = 0.3f;
    p.startLifetime = 0.5f;
    p.startSpeed = 4;
    p.startSize = 0.35f;
    p.variation = 0.4f;
    p.startColor = color;
    p.endColor = Color{1, 1, 1, 1};
    p.endSizeScale = 0.1f;
    p.gravityModifier = 0.5f;
    // With no steady rate, the burst of 16 is the only source of particles, and the cap below
    // matches it. Raise both together.
    p.rateOverTime = 0;
    p.burstCount = 16;
    p.maxParticles = 16;
    p.shape = EmitShape::Sphere;
    p.shapeRadius = 0.3f;
    return p;
}

}  // namespace

// The look is kept by address and must outlive the target. Pass an object other than the target
// itself: the burst is the target's child, so hiding the whole target would hide the burst too.
TargetController& MakeTarget(SceneObject& object, SceneObject& look, Color color, float life) {
    TargetController& target = object.AddComponent<TargetController>();
    target.life = life;
    target.targetObjet = &look;
    target.particle = &Burst(object, color);
    return target;
}

}  // namespace vorla

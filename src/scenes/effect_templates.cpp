// SPDX-License-Identifier: MIT
#include "scenes/effect_templates.h"

#include "platform/animation/particle_system.h"
#include "platform/engine.h"
#include "platform/render/material.h"
#include "scenes/level_palette.h"

namespace vorla {

namespace {

// Builds the fire and ice effects as templates that play once and only when told to. Their colours
// are read from the palette's materials as the template is built, so those four materials must
// exist by then, and a later change to them does not reach the effect.
ParticleSystem& OneShot(SceneObject& object) {
    ParticleSystem& p = object.AddComponent<ParticleSystem>();
    p.loop = false;
    p.playOnAwake = false;
    return p;
}

}  // namespace

// Emits along its forward, which the runner turns straight up.
SceneObject& MakeFiredParticle(Engine& engine, const LevelPalette& palette) {
    SceneObject& effect = engine.CreateTemplate("FiredParticle");
    ParticleSystem& flames = OneShot(effect);
    flames.duration = 1.0f;
    flames.startLifetime = 1.2f;
    flames.startSpeed = 3.0f;
    flames.startSize = 0.8f;
    flames.variation = 0.4f;
    flames.startColor = palette.fireCore->color();
    flames.endColor = palette.fire->color();
    flames.endSizeScale = 0.1f;
    flames.rateOverTime = 60;
    flames.burstCount = 20;
    // One play emits about 60 over its second plus the burst of 20, so some 80 flames fit with
    // room to spare.
    flames.maxParticles = 120;
    flames.shapeAngle = 20;
    flames.shapeRadius = 0.4f;
    return effect;
}

SceneObject& MakeFreezingParticle(Engine& engine, const LevelPalette& palette) {
    SceneObject& effect = engine.CreateTemplate("FreezingParticle");
    // The particle system sits on this raised child, not on the template's root, so code that
    // wants it must look among the children.
    SceneObject& shards = engine.CreateObject("Shards", &effect);
    shards.transform().SetLocalPosition({0, 0.8f, 0});
    ParticleSystem& ice = OneShot(shards);
    ice.duration = 0.5f;
    ice.startLifetime = 1.5f;
    ice.startSpeed = 2.5f;
    ice.startSize = 0.35f;
    ice.variation = 0.5f;
    ice.startColor = palette.iceCore->color();
    ice.endColor = palette.ice->color();
    ice.gravityModifier = 0.3f;
    ice.rateOverTime = 0;
    // All 40 shards leave at once and fill the limit exactly; raise both numbers together.
    ice.burstCount = 40;
    ice.maxParticles = 40;
    ice.shape = EmitShape::Sphere;
    ice.shapeRadius = 0.5f;
    return effect;
}

}  // namespace vorla

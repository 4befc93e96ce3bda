// SPDX-License-Identifier: MIT
// The effects cloned when the runner dies on a plate: flames for a fire plate (the particle system on
// the template's root; the runner turns it to point up) and ice shards for an ice plate (the particle
// system on the template's first child). Both play once when told.
#pragma once

namespace vorla {

class Engine;
class SceneObject;
struct LevelPalette;

SceneObject& MakeFiredParticle(Engine& engine, const LevelPalette& palette);
SceneObject& MakeFreezingParticle(Engine& engine, const LevelPalette& palette);

}  // namespace vorla

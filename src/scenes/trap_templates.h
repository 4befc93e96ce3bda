// SPDX-License-Identifier: MIT
// The traps laid in place of a ground block (speed-down pad, thorns, saw, fire and ice plates), the
// torus that stands beyond a turn block and its bullet. Each trap is a full ground block whose own
// collider carries the trap's tag, with the plate on its top; what moves them comes with their
// behaviours.
#pragma once

namespace vorla {

class Engine;
class SceneObject;
struct LevelPalette;
struct HazardKind;

SceneObject& MakeSpeedDownTrap(Engine& engine, const LevelPalette& palette);
SceneObject& MakeThornTrap(Engine& engine, const LevelPalette& palette);
SceneObject& MakeSawTrap(Engine& engine, const LevelPalette& palette);
SceneObject& MakeFireTrap(Engine& engine, const LevelPalette& palette);
SceneObject& MakeIceTrap(Engine& engine, const LevelPalette& palette);
SceneObject& MakeTorusTrap(Engine& engine, const LevelPalette& palette);
SceneObject& MakeBullet(Engine& engine, const LevelPalette& palette);

// The template of a kind cloned in the trap passes, by its tag.
SceneObject& MakeTrap(const HazardKind& kind, Engine& engine, const LevelPalette& palette);

}  // namespace vorla

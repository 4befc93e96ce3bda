// SPDX-License-Identifier: MIT
// What the runner picks up on the path: the coin and the weapon pickup. Both float with their position
// at their centre and are trigger volumes.
#pragma once

namespace vorla {

class Engine;
class SceneObject;
struct LevelPalette;

SceneObject& MakeCoin(Engine& engine, const LevelPalette& palette);
SceneObject& MakeWeaponPickup(Engine& engine, const LevelPalette& palette);

}  // namespace vorla

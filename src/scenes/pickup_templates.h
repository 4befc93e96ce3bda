// SPDX-License-Identifier: MIT
// What the runner picks up on the path: the coin and the weapon pickup. Both float with their position
// at their centre and are trigger volumes.
#pragma once

namespace vorla {

class Engine;
class SceneObject;
struct LevelPalette;

SceneObject& MakeCoin(Engine& engine, const LevelPalette& palette);
// The coin's look under `coin`: a gold face standing upright, its rim a lighter gold.
void ShowCoin(SceneObject& coin, const LevelPalette& palette);
// The pickup of one weapon: WeaponsManager::W_Guns, W_Rifle or W_Shotgun, each with its own model,
// bullets and damage.
SceneObject& MakeWeaponPickup(Engine& engine, const LevelPalette& palette, int weapon);

}  // namespace vorla

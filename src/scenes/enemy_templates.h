// SPDX-License-Identifier: MIT
// The enemies of a level: the small chasing enemies (pooled templates) and the one fireball that
// rolls after the runner (a live object of the scene).
#pragma once

#include <vector>

#include "platform/math.h"

namespace vorla {

class Engine;
class SceneObject;
class GameManager;
struct LevelPalette;

// Each stands on a block with its position at its feet: a mover, a model with an animator that has
// the "Run" parameter, and a point ahead of its feet for its ground ray.
std::vector<SceneObject*> MakeMiniEnemies(Engine& engine, const LevelPalette& palette);

// The fireball at `position` (its centre), wired to the level's conductor.
SceneObject& MakeFireBall(Engine& engine, const LevelPalette& palette, GameManager& manager, Vec3 position);
// The fireball's look alone: its ball and its flames.
void ShowFireBall(SceneObject& ball, const LevelPalette& palette);

}  // namespace vorla

// SPDX-License-Identifier: MIT
// The templates of the path itself: ground block, turn block, stair, the rocks under turn blocks and
// the obstacles that stand on ground blocks. Sizes and pivots follow level_geometry.h.
#pragma once

#include <vector>

#include "platform/math.h"

namespace vorla {

class Engine;
class SceneObject;
struct LevelPalette;

SceneObject& MakeGroundBlock(Engine& engine, const LevelPalette& palette);
SceneObject& MakeTurnBlock(Engine& engine, const LevelPalette& palette);
SceneObject& MakeStair(Engine& engine, const LevelPalette& palette);
std::vector<SceneObject*> MakeRocks(Engine& engine, const LevelPalette& palette);
std::vector<SceneObject*> MakeObstacles(Engine& engine, const LevelPalette& palette);

// The look of a ground block, drawn on `object` with its box `offset` from the object's position:
// the object's own renderer is the block (so its bounds are the block's), a child the grass top.
void ShowGroundBlock(SceneObject& object, const LevelPalette& palette, Vec3 offset = {});

}  // namespace vorla

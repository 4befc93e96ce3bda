// SPDX-License-Identifier: MIT
// What a level looks like around its path, shared by the level and the menu's preview of it: the
// camera's angle, the sky, the sun and the far peaks.
#pragma once

#include "platform/math.h"
#include "platform/render/render_world.h"
#include "scenes/scene_kit.h"

namespace vorla {

class Engine;
class SceneObject;
struct LevelTheme;

// The path's runs alternate +z and +x, so it climbs the diagonal; the camera stands ahead of the
// runner on that diagonal and above, looking back at it, so the runner comes down the screen and a
// run along +z carries it to the right.
inline constexpr float kLevelCameraYaw = 225;
inline constexpr float kLevelCameraPitch = 52;
inline constexpr float kLevelCameraFieldOfView = 60;

// Writes the level's sky gradient, fog and ambient light into `settings`; the rest stays.
void ApplyLevelSky(const LevelTheme& theme, RenderSettings& settings);

// The level's sun on `object`: from the upper left of the view, so shadows fall to the right of what
// casts them, on the path.
void ShowLevelSun(SceneObject& object, const LevelTheme& theme);

// Far peaks rising out of the void, under `parent`, placed around a camera at `eye` that looks along
// the level camera's yaw: one mesh, casting no shadow, mostly fog.
void AddFarPeaks(Engine& engine, SceneObject& parent, Vec3 eye, const LevelTheme& theme);

}  // namespace vorla

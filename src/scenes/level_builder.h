// SPDX-License-Identifier: MIT
// Builds a level scene from its theme: the conductor with every template and reference it names, the
// runners, the fireball, the camera with the recycler, the light, the countdown and the managers.
// Each level scene is this builder with its own theme.
#pragma once

namespace vorla {

class Engine;
struct LevelTheme;

void BuildLevel(Engine& engine, const LevelTheme& theme);

// The level's sky, fog and ambient light, and its sun, for any scene drawn in a level's look.
void ApplySky(Engine& engine, const LevelTheme& theme);
void AddSun(Engine& engine, const LevelTheme& theme);

}  // namespace vorla

// SPDX-License-Identifier: MIT
// The screens of a level: the header with the score, best score and coins, the game-over panel with
// its restart, home and character buttons, the daily-reward button and the reward screen, on a canvas
// above the countdown; and the back key's handler. The level builder calls it once per level scene.
#pragma once

namespace vorla {

class Engine;

void BuildLevelScreens(Engine& engine);

}  // namespace vorla

// SPDX-License-Identifier: MIT
// The main menu, where the game starts: the chosen runner on its stand, the mode choice with its
// tutorial dialogs, the instructions, the settings and credits, the daily reward, and four level pages
// whose buttons load the level scenes by name.
#pragma once

#include "platform/math.h"

namespace vorla {

class Engine;

inline constexpr const char* kMainScene = "Main";

// The menu's sky, also shown by a window that waits for its first scene.
inline constexpr Color kMenuSkyTop{0.3f, 0.45f, 0.95f, 1};
inline constexpr Color kMenuSkyBottom{0.95f, 0.75f, 0.85f, 1};

void BuildMainScene(Engine& engine);

}  // namespace vorla

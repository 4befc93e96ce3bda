// SPDX-License-Identifier: MIT
// The main menu, where the game starts: the chosen runner on its stand, the mode choice with its
// tutorial dialogs, the instructions, the settings and credits, the daily reward, and four level pages
// whose buttons load the level scenes by name.
#pragma once

namespace vorla {

class Engine;

inline constexpr const char* kMainScene = "Main";

void BuildMainScene(Engine& engine);

}  // namespace vorla

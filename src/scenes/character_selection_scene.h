// SPDX-License-Identifier: MIT
// The character selection: every character on a carousel under the title, the coin balance above
// it, and below it the price and the select, unlock or locked button, with a way back to the menu.
#pragma once

namespace vorla {

class Engine;

inline constexpr const char* kCharacterSelectionScene = "CharacterSelection";

void BuildCharacterSelectionScene(Engine& engine);

}  // namespace vorla

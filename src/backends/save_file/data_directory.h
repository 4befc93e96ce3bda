// SPDX-License-Identifier: MIT
// Where the desktop keeps the player's data: $XDG_DATA_HOME/vorla, else ~/.local/share/vorla.
#pragma once

#include <string>
#include <string_view>

namespace vorla {

// Empty when neither gives a place: the game then keeps its data in memory.
std::string DataDirectory(std::string_view xdgDataHome, std::string_view home);
// The same, from this process's environment.
std::string DefaultDataDirectory();

}  // namespace vorla

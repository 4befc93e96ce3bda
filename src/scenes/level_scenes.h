// SPDX-License-Identifier: MIT
// The level scenes of the game, by name: one easy level and three normal ones, each the shared level
// builder with its own theme.
#pragma once

namespace vorla {

inline constexpr const char* kMeadowScene = "Meadow";  // the easy level
inline constexpr const char* kCanyonScene = "Canyon";
inline constexpr const char* kGlacierScene = "Glacier";
inline constexpr const char* kDuskScene = "Dusk";

// The preferences key of the mode chosen in the main menu; the menu and every level share it.
inline constexpr const char* kModeKey = "VORLA_LEVEL_MODE";

void RegisterLevelScenes();

}  // namespace vorla

// The level scenes of the game, by name: one easy level and three normal ones, each the shared level
// builder with its own theme.
#pragma once

namespace vorla {

inline constexpr const char* kMeadowScene = "Meadow";  // the easy level
inline constexpr const char* kCanyonScene = "Canyon";
inline constexpr const char* kGlacierScene = "Glacier";
inline constexpr const char* kDuskScene = "Dusk";

void RegisterLevelScenes();

}  // namespace vorla

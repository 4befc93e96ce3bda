// SPDX-License-Identifier: MIT
// Every scene of the game, registered by name.
#pragma once

namespace vorla {

// Registers all scenes with the SceneRegistry; safe to call more than once.
void RegisterScenes();

}  // namespace vorla

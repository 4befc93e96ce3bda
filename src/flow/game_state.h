// SPDX-License-Identifier: MIT
// The states of a level. Only Prepare, Playing and GameOver are ever entered.
#pragma once

#include <cstdint>

namespace vorla {

enum class GameState : std::int32_t { Prepare = 0, Playing = 1, Paused = 2, PreGameOver = 3, GameOver = 4 };

const char* GameStateName(GameState state);

}  // namespace vorla

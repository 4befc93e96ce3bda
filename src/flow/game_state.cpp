// SPDX-License-Identifier: MIT
#include "flow/game_state.h"

namespace vorla {

// Gives the enumerator's name as a static string that the caller must not free; a value outside
// the five states leaves the switch and gives "?".
const char* GameStateName(GameState state) {
    switch (state) {
        case GameState::Prepare:
            return "Prepare";
        case GameState::Playing:
            return "Playing";
        case GameState::Paused:
            return "Paused";
        case GameState::PreGameOver:
            return "PreGameOver";
        case GameState::GameOver:
            return "GameOver";
    }
    return "?";
}

}  // namespace vorla

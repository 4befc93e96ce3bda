// SPDX-License-Identifier: MIT
// Identifiers the games service issued for this game.
#pragma once

namespace vorla {

struct GPGSIds {
    // The game's one leaderboard: the best number of turns in a run.
    static constexpr const char* leaderboard_score_board = "vorla_leaderboard_best_turns";
};

}  // namespace vorla

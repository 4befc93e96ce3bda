// SPDX-License-Identifier: MIT
// The identifiers of the fixed texts of the screens. A label names its text by one of these; the
// dictionary holds the words for it in each language.
#pragma once

#include <cstdint>
#include <string>

namespace vorla {

enum class ID_strings : std::int32_t {
    mode_easy = 0,
    mode_normal = 1,
    tutorial_main_title = 2,
    tutorial_main_descrition = 3,
    tutorial_trap_title = 4,
    tutorial_trap_description = 5,
    tutorial_change_direction_title = 6,
    tutorial_change_direction_description = 7,
    tap_to_start = 8,
    sound = 9,
    music = 10,
    rate_us = 11,
    credits = 12,
    rewards_coins = 13,
    best_points_top = 14,
    select_character_title = 15,
    points_game_over = 16,
    bets_points_game_over = 17,
    easy_tutorial_title = 18,
    easy_tutorial_description = 19,
    toggle_mode_tutorial_description = 20,
    normal_tutorial_title = 21,
    normal_tutorial_description = 22,
    daily_path = 23,
};

inline constexpr int kIdStringsCount = 24;

// The identifier as written in code ("tap_to_start"); a value outside the enumeration prints as its
// number ("99"), as a log line of it would show.
std::string IdStringsName(ID_strings id);

}  // namespace vorla

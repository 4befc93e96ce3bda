// SPDX-License-Identifier: MIT
#include "text/id_strings.h"

namespace vorla {

namespace {

// Names the text identifiers for log lines by using an identifier's number as an array index, so
// the names must stand in the enumeration's order.
constexpr const char* kNames[kIdStringsCount] = {
    "mode_easy",
    "mode_normal",
    "tutorial_main_title",
    "tutorial_main_descrition",
    "tutorial_trap_title",
    "tutorial_trap_description",
    "tutorial_change_direction_title",
    "tutorial_change_direction_description",
    "tap_to_start",
    "sound",
    "music",
    "rate_us",
    "credits",
    "rewards_coins",
    "best_points_top",
    "select_character_title",
    "points_game_over",
    "bets_points_game_over",
    "easy_tutorial_title",
    "easy_tutorial_description",
    "toggle_mode_tutorial_description",
    "normal_tutorial_title",
    "normal_tutorial_description",
    "daily_path",
};

}  // namespace

// Both ends are checked before indexing, since a cast can give the enumeration any number: 8
// yields "tap_to_start", while 24 and -1 yield their digits.
std::string IdStringsName(ID_strings id) {
    const auto value = static_cast<std::int32_t>(id);
    if (value >= 0 && value < kIdStringsCount) return kNames[value];
    return std::to_string(value);
}

}  // namespace vorla

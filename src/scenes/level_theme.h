// SPDX-License-Identifier: MIT
// What tells one level from another: its name, its stored-mode key, its generator, its colours and how
// often the generator lays each kind of piece.
#pragma once

#include "platform/math.h"

namespace vorla {

// The turn blocks are red before the runner turns on them in every level, as the tutorials say.
inline constexpr Color kTurnRed{0.92f, 0.16f, 0.16f, 1};

// The authored frequencies and run lengths of the level's conductor.
struct LevelTuning {
    float coinFrequency, stairFrequency, hiddenGroundFrequency, trapFrequency, obstacleFrequency;
    float enemisFrequency;
    int minGroundNumber, maxGroundNumber;
};

struct LevelTheme {
    const char* name;      // the scene's name, as the menu loads it
    const char* levelKey;  // preferences key of the stored mode (GameManager::Level)
    bool easy;             // lays the path with the easy generator

    Color groundTop, groundSide;
    Color turnStart, turnChange;  // a turn block before and after the runner turns on it
    Color stair;
    Color rockTop, rockBottom;  // the rock gradient, from "_StartY" down to "_EndY"
    Color obstacles[3];
    Color skyTop, skyBottom, fog, ambient, light;
    float lightIntensity;
    LevelTuning tuning;
};

// The four levels, in the order of the menu's pages.
const LevelTheme (&LevelThemes())[4];

}  // namespace vorla

// SPDX-License-Identifier: MIT
// What tells one level from another: its name, its stored-mode key, its generator and its colours.
#pragma once

#include "platform/math.h"

namespace vorla {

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
};

}  // namespace vorla

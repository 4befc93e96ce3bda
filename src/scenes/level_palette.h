// SPDX-License-Identifier: MIT
// The materials of one level: the theme's colours for the path, and the fixed colours of the things
// that must read the same in every level (coins, traps, enemies). Pieces of one kind share one
// material, so the renderer can draw them together and a change shows on all of them.
#pragma once

#include <vector>

#include "scenes/level_theme.h"
#include "scenes/scene_kit.h"

namespace vorla {

struct LevelPalette {
    explicit LevelPalette(const LevelTheme& theme);

    // From the theme.
    MaterialPtr groundTop, groundSide, turnStart, turnChange, stair;
    MaterialPtr rock;  // the rock gradient; the level camera sets its "_StartY" and "_EndY"
    std::vector<MaterialPtr> obstacles;

    // The same in every level.
    MaterialPtr coin, steel, dark, speedDown, speedDownStripe, fire, fireCore, ice, iceCore;
    MaterialPtr torus, bullet, pickup, pickupAccent, fireBall, fireBallCore;
    MaterialPtr enemySpiky, enemyBlock, eyeWhite, eyeBlack, startPad;
};

}  // namespace vorla

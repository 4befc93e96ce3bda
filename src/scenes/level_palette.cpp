// SPDX-License-Identifier: MIT
#include "scenes/level_palette.h"

#include <memory>

#include "platform/render/material.h"

namespace vorla {

namespace {

// The rock shader blends "_Color" at height "_StartY" into "_BottomColor" at "_EndY".
MaterialPtr RockPaint(Color top, Color bottom) {
    // A new material for each palette, so moving the gradient for one level leaves the rocks of
    // another palette alone.
    auto material = std::make_shared<Material>("Rock", top, "Rock");
    material->SetColor("_BottomColor", bottom);
    // Starting heights, which hold wherever no level camera moves them. The blend covers 9 units,
    // with the even mix at -9.5. The preview's spire ends at -3.4, above the start, so it lies
    // outside the blend.
    material->SetFloat("_StartY", -5.0f);
    material->SetFloat("_EndY", -14.0f);
    return material;
}

}  // namespace

// Each initializer reads only the theme or a constant, never another member, so their order
// carries no meaning. The theme is not kept: changing it later does not repaint this palette.
LevelPalette::LevelPalette(const LevelTheme& theme)
    : groundTop(Paint("GroundTop", theme.groundTop)),
      groundSide(Paint("GroundSide", theme.groundSide)),
      turnStart(Paint("TurnStart", theme.turnStart)),
      turnChange(Paint("TurnChange", theme.turnChange)),
      stair(Paint("Stair", theme.stair)),
      rock(RockPaint(theme.rockTop, theme.rockBottom)),
      coin(Paint("Coin", {1.0f, 0.8f, 0.15f, 1})),
      steel(Paint("Steel", {0.78f, 0.8f, 0.85f, 1})),
      dark(Paint("Dark", {0.18f, 0.18f, 0.22f, 1})),
      speedDown(Paint("SpeedDown", {1.0f, 0.85f, 0.1f, 1})),
      speedDownStripe(Paint("SpeedDownStripe", {0.15f, 0.15f, 0.2f, 1})),
      fire(Paint("Fire", {1.0f, 0.35f, 0.1f, 1})),
      fireCore(Paint("FireCore", {1.0f, 0.8f, 0.2f, 1})),
      ice(Paint("Ice", {0.55f, 0.85f, 1.0f, 1})),
      iceCore(Paint("IceCore", {0.9f, 0.97f, 1.0f, 1})),
      torus(Paint("Torus", {0.85f, 0.25f, 0.85f, 1})),
      bullet(Paint("Bullet", {1.0f, 0.25f, 0.35f, 1})),
      pickup(Paint("Pickup", {0.25f, 0.27f, 0.32f, 1})),
      pickupAccent(Paint("PickupAccent", {0.3f, 0.95f, 0.5f, 1})),
      fireBall(Paint("FireBall", {1.0f, 0.45f, 0.05f, 1})),
      fireBallCore(Paint("FireBallCore", {1.0f, 0.9f, 0.35f, 1})),
      enemySpiky(Paint("EnemySpiky", {0.55f, 0.2f, 0.75f, 1})),
      enemyBlock(Paint("EnemyBlock", {0.9f, 0.2f, 0.2f, 1})),
      eyeWhite(Paint("EyeWhite", Color::White())),
      eyeBlack(Paint("EyeBlack", {0.05f, 0.05f, 0.08f, 1})),
      startPad(Paint("StartPad", {1.0f, 1.0f, 1.0f, 1})) {
    // Materials follow the theme's order, one for each colour, and an empty list leaves none. They
    // share one name, so tell them apart by index.
    for (const Color c : theme.obstacles) obstacles.push_back(Paint("Obstacle", c));
}

}  // namespace vorla

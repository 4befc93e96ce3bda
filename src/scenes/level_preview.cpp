// SPDX-License-Identifier: MIT
#include "scenes/level_preview.h"

#include <string>

#include "platform/engine.h"
#include "platform/render/camera.h"
#include "platform/render/renderer.h"
#include "platform/ui/viewport.h"
#include "scenes/level_geometry.h"
#include "scenes/level_palette.h"
#include "scenes/level_scenery.h"
#include "scenes/level_theme.h"
#include "scenes/path_templates.h"
#include "scenes/pickup_templates.h"

namespace vorla {

using namespace geometry;

namespace {

// A run along +z that turns at the red block onto a run along +x, in whole blocks from the first.
struct Cell {
    int x, z;
};
constexpr Cell kRunAlongZ[] = {{0, -2}, {0, -1}, {0, 0}};
constexpr Cell kTurn{0, 1};
constexpr Cell kRunAlongX[] = {{1, 1}, {2, 1}, {3, 1}};
constexpr Cell kCoinOver{2, 1};
// The camera looks at the turn's side of the middle of the path from far enough for the whole bend
// to fill a square card.
constexpr Vec3 kLookAt{3.6f, kBlockTop, 0.6f};
constexpr float kDistance = 16.0f;

Vec3 At(Cell c) {
    return {kBlockSize.x * static_cast<float>(c.x), 0, kBlockSize.z * static_cast<float>(c.z)};
}

void AddGround(Engine& engine, SceneObject& stage, const LevelPalette& palette, Cell c) {
    SceneObject& block = engine.CreateObject("Ground", &stage);
    block.transform().SetPosition(At(c));
    ShowGroundBlock(block, palette);
}

void AddTurn(Engine& engine, SceneObject& stage, const LevelPalette& palette) {
    SceneObject& block = engine.CreateObject("LastGround", &stage);
    block.transform().SetPosition(At(kTurn));
    Show(block, MeshDesc::BevelBox(kBlockSize, 0.15f).At(kBlockCenter), palette.turnStart);
    // A spire hangs under the turn as in the level, its base sunk a little into the block.
    constexpr float kSpireHeight = 3.6f;
    Part(block, "Rock", MeshDesc::Cone(2.4f, kSpireHeight, 7), palette.rock, {0, 0.2f - kSpireHeight / 2, 0},
         {180, 0, 0});
}

void AddCoin(Engine& engine, SceneObject& stage, const LevelPalette& palette) {
    SceneObject& coin = engine.CreateObject("Coin", &stage);
    // Half a block above the top, turned to the camera and leaning back so its face reads as a coin.
    coin.transform().SetPosition(At(kCoinOver) + Vec3{0, kBlockTop + 1.1f, 0});
    coin.transform().SetEulerAngles({kLevelCameraPitch * 0.7f, kLevelCameraYaw, 0});
    ShowCoin(coin, palette);
}

}  // namespace

LevelPreview MakeLevelPreview(Engine& engine, const LevelTheme& theme) {
    const LevelPalette palette(theme);
    SceneObject& stage = engine.CreateTemplate(std::string(theme.name) + "Preview");
    for (const Cell c : kRunAlongZ) AddGround(engine, stage, palette, c);
    AddTurn(engine, stage, palette);
    for (const Cell c : kRunAlongX) AddGround(engine, stage, palette, c);
    AddCoin(engine, stage, palette);

    SceneObject& eye = engine.CreateObject("PreviewCamera", &stage);
    const Quat rotation = Quat::Euler({kLevelCameraPitch, kLevelCameraYaw, 0});
    eye.transform().SetRotation(rotation);
    eye.transform().SetPosition(kLookAt - rotation.Rotate(Vec3::Forward()) * kDistance);
    Camera& camera = eye.AddComponent<Camera>();
    camera.fieldOfView = kLevelCameraFieldOfView;
    camera.farClipPlane = 200;
    AddFarPeaks(engine, stage, eye.transform().position(), theme);
    ShowLevelSun(engine.CreateObject("Sun", &stage), theme);
    return {&stage, &camera};
}

void ShowLevelPreview(Viewport& viewport, const LevelPreview& preview, const LevelTheme& theme) {
    viewport.stage = preview.stage;
    viewport.camera = preview.camera;
    ApplyLevelSky(theme, viewport.sky);
}

}  // namespace vorla

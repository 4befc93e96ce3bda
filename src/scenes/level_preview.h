// SPDX-License-Identifier: MIT
// A still life of a level for its card in the menu: a few blocks of its path that turn at a red block,
// a coin over the path, a rock under the turn, its far peaks and its sun, in the level's palette and
// seen from the level camera's angle. A template, so only a Viewport shows it.
#pragma once

namespace vorla {

class Camera;
class Engine;
class SceneObject;
class Viewport;
struct LevelTheme;

struct LevelPreview {
    SceneObject* stage = nullptr;
    Camera* camera = nullptr;
};

LevelPreview MakeLevelPreview(Engine& engine, const LevelTheme& theme);

// Points `viewport` at the preview with the level's sky.
void ShowLevelPreview(Viewport& viewport, const LevelPreview& preview, const LevelTheme& theme);

}  // namespace vorla

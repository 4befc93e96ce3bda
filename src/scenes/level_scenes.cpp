// SPDX-License-Identifier: MIT
#include "scenes/level_scenes.h"

#include "platform/scene_registry.h"
#include "scenes/level_builder.h"
#include "scenes/level_theme.h"

namespace vorla {

namespace {

constexpr int kLevelFrameRate = 60;

// Green grass on brown earth under a clear blue sky.
constexpr LevelTheme kMeadow{
    kMeadowScene,
    kModeKey,
    /*easy=*/true,
    /*groundTop=*/{0.45f, 0.8f, 0.3f, 1},
    /*groundSide=*/{0.62f, 0.44f, 0.3f, 1},
    /*turnStart=*/{1.0f, 0.8f, 0.2f, 1},
    /*turnChange=*/{0.95f, 0.45f, 0.2f, 1},
    /*stair=*/{0.85f, 0.66f, 0.42f, 1},
    /*rockTop=*/{0.56f, 0.5f, 0.45f, 1},
    /*rockBottom=*/{0.3f, 0.26f, 0.3f, 1},
    /*obstacles=*/{{0.9f, 0.3f, 0.25f, 1}, {0.6f, 0.4f, 0.85f, 1}, {0.2f, 0.7f, 0.75f, 1}},
    /*skyTop=*/{0.35f, 0.62f, 1.0f, 1},
    /*skyBottom=*/{0.8f, 0.93f, 1.0f, 1},
    /*fog=*/{0.8f, 0.93f, 1.0f, 1},
    /*ambient=*/{0.5f, 0.52f, 0.56f, 1},
    /*light=*/{1.0f, 0.97f, 0.9f, 1},
    /*lightIntensity=*/1.0f};

// Sand and terracotta under a warm orange sky.
constexpr LevelTheme kCanyon{
    kCanyonScene,
    kModeKey,
    /*easy=*/false,
    /*groundTop=*/{0.96f, 0.76f, 0.46f, 1},
    /*groundSide=*/{0.78f, 0.42f, 0.28f, 1},
    /*turnStart=*/{0.2f, 0.75f, 0.75f, 1},
    /*turnChange=*/{0.25f, 0.45f, 0.9f, 1},
    /*stair=*/{0.9f, 0.6f, 0.36f, 1},
    /*rockTop=*/{0.7f, 0.38f, 0.25f, 1},
    /*rockBottom=*/{0.35f, 0.16f, 0.12f, 1},
    /*obstacles=*/{{0.35f, 0.65f, 0.3f, 1}, {0.3f, 0.5f, 0.9f, 1}, {0.95f, 0.85f, 0.25f, 1}},
    /*skyTop=*/{0.95f, 0.55f, 0.35f, 1},
    /*skyBottom=*/{1.0f, 0.88f, 0.68f, 1},
    /*fog=*/{1.0f, 0.86f, 0.66f, 1},
    /*ambient=*/{0.58f, 0.5f, 0.45f, 1},
    /*light=*/{1.0f, 0.92f, 0.8f, 1},
    /*lightIntensity=*/1.05f};

// Snow on blue ice under a pale cold sky, with warm obstacles to stand out.
constexpr LevelTheme kGlacier{
    kGlacierScene,
    kModeKey,
    /*easy=*/false,
    /*groundTop=*/{0.93f, 0.97f, 1.0f, 1},
    /*groundSide=*/{0.5f, 0.72f, 0.95f, 1},
    /*turnStart=*/{0.3f, 0.55f, 1.0f, 1},
    /*turnChange=*/{0.95f, 0.45f, 0.75f, 1},
    /*stair=*/{0.72f, 0.86f, 0.96f, 1},
    /*rockTop=*/{0.55f, 0.64f, 0.78f, 1},
    /*rockBottom=*/{0.25f, 0.3f, 0.45f, 1},
    /*obstacles=*/{{0.95f, 0.3f, 0.3f, 1}, {1.0f, 0.6f, 0.15f, 1}, {0.6f, 0.35f, 0.85f, 1}},
    /*skyTop=*/{0.45f, 0.7f, 1.0f, 1},
    /*skyBottom=*/{0.9f, 0.97f, 1.0f, 1},
    /*fog=*/{0.88f, 0.95f, 1.0f, 1},
    /*ambient=*/{0.55f, 0.6f, 0.7f, 1},
    /*light=*/{0.92f, 0.96f, 1.0f, 1},
    /*lightIntensity=*/0.95f};

// Violet blocks against a sunset, with bright neon obstacles.
constexpr LevelTheme kDusk{
    kDuskScene,
    kModeKey,
    /*easy=*/false,
    /*groundTop=*/{0.62f, 0.45f, 0.88f, 1},
    /*groundSide=*/{0.32f, 0.25f, 0.52f, 1},
    /*turnStart=*/{1.0f, 0.8f, 0.3f, 1},
    /*turnChange=*/{0.3f, 0.9f, 0.7f, 1},
    /*stair=*/{0.72f, 0.52f, 0.86f, 1},
    /*rockTop=*/{0.38f, 0.32f, 0.5f, 1},
    /*rockBottom=*/{0.15f, 0.12f, 0.25f, 1},
    /*obstacles=*/{{1.0f, 0.45f, 0.6f, 1}, {0.3f, 0.85f, 0.95f, 1}, {0.7f, 0.95f, 0.3f, 1}},
    /*skyTop=*/{0.22f, 0.16f, 0.45f, 1},
    /*skyBottom=*/{1.0f, 0.58f, 0.5f, 1},
    /*fog=*/{0.85f, 0.5f, 0.55f, 1},
    /*ambient=*/{0.5f, 0.42f, 0.6f, 1},
    /*light=*/{1.0f, 0.8f, 0.7f, 1},
    /*lightIntensity=*/0.9f};

void BuildMeadow(Engine& engine) { BuildLevel(engine, kMeadow); }
void BuildCanyon(Engine& engine) { BuildLevel(engine, kCanyon); }
void BuildGlacier(Engine& engine) { BuildLevel(engine, kGlacier); }
void BuildDusk(Engine& engine) { BuildLevel(engine, kDusk); }

}  // namespace

void RegisterLevelScenes() {
    SceneRegistry::Register({kMeadowScene, SceneKind::LevelEasy, &BuildMeadow, kLevelFrameRate});
    SceneRegistry::Register({kCanyonScene, SceneKind::LevelNormal, &BuildCanyon, kLevelFrameRate});
    SceneRegistry::Register({kGlacierScene, SceneKind::LevelNormal, &BuildGlacier, kLevelFrameRate});
    SceneRegistry::Register({kDuskScene, SceneKind::LevelNormal, &BuildDusk, kLevelFrameRate});
}

}  // namespace vorla

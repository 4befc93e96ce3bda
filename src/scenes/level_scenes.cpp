// SPDX-License-Identifier: MIT
#include "scenes/level_scenes.h"

#include "platform/scene_registry.h"
#include "scenes/level_builder.h"
#include "scenes/level_theme.h"

namespace vorla {

namespace {

constexpr int kLevelFrameRate = 60;

// Each level's screen bottom is the deep colour of the void under the path, so the lit block tops
// stand out against it (at least 3:1), and the top of the screen is the light sky.

// Green grass on brown earth over a deep blue lake of sky; gentle: few gaps and traps, many coins.
constexpr LevelTheme kMeadow{
    kMeadowScene,
    kModeKey,
    /*easy=*/true,
    /*groundTop=*/{0.52f, 0.86f, 0.36f, 1},
    /*groundSide=*/{0.62f, 0.42f, 0.26f, 1},
    /*turnStart=*/kTurnRed,
    /*turnChange=*/{1.0f, 0.8f, 0.2f, 1},
    /*stair=*/{0.85f, 0.66f, 0.42f, 1},
    /*rockTop=*/{0.56f, 0.5f, 0.45f, 1},
    /*rockBottom=*/{0.3f, 0.26f, 0.3f, 1},
    /*obstacles=*/{{0.95f, 0.55f, 0.2f, 1}, {0.6f, 0.4f, 0.85f, 1}, {0.2f, 0.7f, 0.75f, 1}},
    /*skyTop=*/{0.55f, 0.8f, 1.0f, 1},
    /*skyBottom=*/{0.16f, 0.4f, 0.78f, 1},
    /*fog=*/{0.4f, 0.62f, 0.92f, 1},
    /*ambient=*/{0.5f, 0.52f, 0.56f, 1},
    /*light=*/{1.0f, 0.97f, 0.9f, 1},
    /*lightIntensity=*/1.0f,
    /*tuning=*/{0.2f, 0.08f, 0.05f, 0.05f, 0.05f, 0.04f, 5, 8}};

// Sand and terracotta under a warm sky, over a purple haze; stairs down the canyon's steps and rocks
// in the way.
constexpr LevelTheme kCanyon{
    kCanyonScene,
    kModeKey,
    /*easy=*/false,
    /*groundTop=*/{0.98f, 0.8f, 0.52f, 1},
    /*groundSide=*/{0.72f, 0.34f, 0.22f, 1},
    /*turnStart=*/kTurnRed,
    /*turnChange=*/{0.25f, 0.45f, 0.9f, 1},
    /*stair=*/{0.9f, 0.62f, 0.38f, 1},
    /*rockTop=*/{0.7f, 0.38f, 0.25f, 1},
    /*rockBottom=*/{0.35f, 0.16f, 0.12f, 1},
    /*obstacles=*/{{0.35f, 0.65f, 0.3f, 1}, {0.3f, 0.5f, 0.9f, 1}, {0.2f, 0.75f, 0.75f, 1}},
    /*skyTop=*/{0.98f, 0.68f, 0.45f, 1},
    /*skyBottom=*/{0.32f, 0.16f, 0.38f, 1},
    /*fog=*/{0.7f, 0.42f, 0.45f, 1},
    /*ambient=*/{0.58f, 0.5f, 0.45f, 1},
    /*light=*/{1.0f, 0.92f, 0.8f, 1},
    /*lightIntensity=*/1.05f,
    /*tuning=*/{0.1f, 0.22f, 0.08f, 0.08f, 0.14f, 0.08f, 4, 7}};

// Snow on blue ice over a deep navy night; long slippery runs thick with traps, few stairs.
constexpr LevelTheme kGlacier{
    kGlacierScene,
    kModeKey,
    /*easy=*/false,
    /*groundTop=*/{0.94f, 0.97f, 1.0f, 1},
    /*groundSide=*/{0.35f, 0.58f, 0.9f, 1},
    /*turnStart=*/kTurnRed,
    /*turnChange=*/{0.95f, 0.6f, 0.2f, 1},
    /*stair=*/{0.72f, 0.86f, 0.96f, 1},
    /*rockTop=*/{0.55f, 0.64f, 0.78f, 1},
    /*rockBottom=*/{0.25f, 0.3f, 0.45f, 1},
    /*obstacles=*/{{1.0f, 0.6f, 0.15f, 1}, {0.6f, 0.35f, 0.85f, 1}, {0.2f, 0.7f, 0.45f, 1}},
    /*skyTop=*/{0.68f, 0.84f, 1.0f, 1},
    /*skyBottom=*/{0.1f, 0.22f, 0.46f, 1},
    /*fog=*/{0.4f, 0.55f, 0.8f, 1},
    /*ambient=*/{0.55f, 0.6f, 0.7f, 1},
    /*light=*/{0.92f, 0.96f, 1.0f, 1},
    /*lightIntensity=*/0.95f,
    /*tuning=*/{0.12f, 0.05f, 0.06f, 0.16f, 0.07f, 0.08f, 6, 9}};

// Lilac blocks between a sunset and the night below, neon obstacles; short runs, many gaps, the
// enemies out early.
constexpr LevelTheme kDusk{
    kDuskScene,
    kModeKey,
    /*easy=*/false,
    /*groundTop=*/{0.78f, 0.6f, 0.98f, 1},
    /*groundSide=*/{0.38f, 0.28f, 0.62f, 1},
    /*turnStart=*/kTurnRed,
    /*turnChange=*/{0.3f, 0.9f, 0.7f, 1},
    /*stair=*/{0.72f, 0.52f, 0.86f, 1},
    /*rockTop=*/{0.38f, 0.32f, 0.5f, 1},
    /*rockBottom=*/{0.15f, 0.12f, 0.25f, 1},
    /*obstacles=*/{{1.0f, 0.45f, 0.6f, 1}, {0.3f, 0.85f, 0.95f, 1}, {0.7f, 0.95f, 0.3f, 1}},
    /*skyTop=*/{1.0f, 0.58f, 0.5f, 1},
    /*skyBottom=*/{0.14f, 0.09f, 0.28f, 1},
    /*fog=*/{0.45f, 0.28f, 0.5f, 1},
    /*ambient=*/{0.5f, 0.42f, 0.6f, 1},
    /*light=*/{1.0f, 0.8f, 0.7f, 1},
    /*lightIntensity=*/0.9f,
    /*tuning=*/{0.14f, 0.08f, 0.16f, 0.1f, 0.06f, 0.15f, 3, 6}};

constexpr LevelTheme kThemes[] = {kMeadow, kCanyon, kGlacier, kDusk};

void BuildMeadow(Engine& engine) { BuildLevel(engine, kThemes[0]); }
void BuildCanyon(Engine& engine) { BuildLevel(engine, kThemes[1]); }
void BuildGlacier(Engine& engine) { BuildLevel(engine, kThemes[2]); }
void BuildDusk(Engine& engine) { BuildLevel(engine, kThemes[3]); }

}  // namespace

const LevelTheme (&LevelThemes())[4] { return kThemes; }

void RegisterLevelScenes() {
    SceneRegistry::Register({kMeadowScene, SceneKind::LevelEasy, &BuildMeadow, kLevelFrameRate});
    SceneRegistry::Register({kCanyonScene, SceneKind::LevelNormal, &BuildCanyon, kLevelFrameRate});
    SceneRegistry::Register({kGlacierScene, SceneKind::LevelNormal, &BuildGlacier, kLevelFrameRate});
    SceneRegistry::Register({kDuskScene, SceneKind::LevelNormal, &BuildDusk, kLevelFrameRate});
}

}  // namespace vorla

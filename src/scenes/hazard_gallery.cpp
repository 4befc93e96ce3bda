// SPDX-License-Identifier: MIT
#include "scenes/hazard_gallery.h"

#include <string_view>
#include <utility>
#include <vector>

#include "hazards/bullet_controller.h"
#include "hazards/hazard_kind.h"
#include "hazards/mini_enemis.h"
#include "hazards/thorn_trap_controller.h"
#include "hazards/torus_trap_controller.h"
#include "platform/behaviour.h"
#include "platform/engine.h"
#include "platform/render/render_world.h"
#include "scenes/enemy_templates.h"
#include "scenes/level_builder.h"
#include "scenes/level_geometry.h"
#include "scenes/level_palette.h"
#include "scenes/level_theme.h"
#include "scenes/path_templates.h"
#include "scenes/pickup_templates.h"
#include "scenes/scene_kit.h"
#include "scenes/trap_templates.h"
#include "weapons/weapons_manager.h"

namespace vorla {

using namespace geometry;

namespace {

// Springs its thorn trap once, so the gallery shows thorns both lying in wait and sprung.
class SpringOnce : public Behaviour {
public:
    void OnFirstFrame() override { sceneObject().GetComponent<ThornTrapController>()->GoUp(); }
};

// The level camera looks along -x -z; rows of the gallery run across the screen, along (-1, 0, 1).
constexpr float kSpacing = 4.6f;
constexpr int kColumns = 3;
const Vec3 kAcross = Normalize(Vec3{-1, 0, 1});
const Vec3 kAway = Normalize(Vec3{-1, 0, -1});

Vec3 Slot(int index) {
    const float column = static_cast<float>(index % kColumns) - (kColumns - 1) / 2.0f;
    const float row = static_cast<float>(index / kColumns);
    return kAcross * (column * kSpacing) + kAway * (row * kSpacing);
}

// The hazards that act on a level's runner or conductor stand still here: there is neither.
void Still(SceneObject& object) {
    if (auto* b = object.GetComponent<TorusTrapController>()) b->SetEnabled(false);
    if (auto* b = object.GetComponent<BulletController>()) b->SetEnabled(false);
    if (auto* b = object.GetComponent<MiniEnemis>()) b->SetEnabled(false);
}

}  // namespace

void BuildHazardGallery(Engine& engine) {
    const LevelTheme& theme = LevelThemes()[1];
    ApplySky(engine, theme);
    // The whole line-up stands farther from the camera than a level's path ahead of the runner.
    engine.render().settings().fogStart = 60;
    engine.render().settings().fogEnd = 140;
    const LevelPalette palette(theme);

    // What stands on a block: the ground block under it comes first, then the piece on its top.
    struct Exhibit {
        SceneObject* piece;
        float lift;     // of the piece above the block's bottom
        bool onABlock;  // false for traps, which are blocks of their own
    };
    std::vector<Exhibit> exhibits;
    for (const HazardKind& kind : HazardKinds())
        if (kind.trapPass) {
            SceneObject& trap = MakeTrap(kind, engine, palette);
            const bool block = kind.pickSlot >= 0;
            exhibits.push_back(
                {&trap, block ? 0.0f : kBlockTop + (kind.deadSlot >= 0 ? 1.2f : 0.0f), !block});
            if (std::string_view(kind.tag) == "ThornTrap") {
                trap.AddComponent<SpringOnce>();
                exhibits.push_back({&MakeTrap(kind, engine, palette), 0, false});
                std::swap(exhibits[exhibits.size() - 1], exhibits[exhibits.size() - 2]);
            }
        }
    for (SceneObject* o : MakeObstacles(engine, palette)) exhibits.push_back({o, kBlockTop, true});
    for (SceneObject* e : MakeMiniEnemies(engine, palette)) exhibits.push_back({e, kBlockTop, true});
    exhibits.push_back({&MakeCoin(engine, palette), kBlockTop + 1.0f, true});
    exhibits.push_back({&MakeWeaponPickup(engine, palette, WeaponsManager::W_Guns), kBlockTop + 1.0f, true});

    SceneObject& ground = MakeGroundBlock(engine, palette);
    int index = 0;
    for (const Exhibit& e : exhibits) {
        const Vec3 at = Slot(index++);
        if (e.onABlock) engine.Clone(ground, at, Quat::Identity());
        Still(engine.Clone(*e.piece, at + Vec3{0, e.lift, 0}, Quat::Identity()));
    }
    // The fireball has its own slot, on a block of its own.
    const Vec3 ballAt = Slot(index);
    engine.Clone(ground, ballAt, Quat::Identity());
    SceneObject& ball = engine.CreateObject("FireBall");
    ball.SetTag("FireBall");
    ball.transform().SetPosition(ballAt + Vec3{0, kBlockTop + kFireBallTriggerRadius, 0});
    ShowFireBall(ball, palette);

    // Far enough back for the three columns to fit across a portrait screen.
    const float rows = static_cast<float>(index / kColumns);
    const Vec3 centre = kAway * (rows * kSpacing / 2) + Vec3{0, kBlockTop, 0};
    AddLookingCamera(engine, centre - kAway * 18 + Vec3{0, 25, 0}, centre, 60);
    AddSun(engine, theme);
}

}  // namespace vorla

// SPDX-License-Identifier: MIT
#include "scenes/level_builder.h"

#include <algorithm>
#include <cmath>
#include <span>
#include <string_view>

#include "audio/sound_bank.h"
#include "flow/game_manager.h"
#include "hazards/hazard_kind.h"
#include "hazards/mini_enemis.h"
#include "path/object_reseter.h"
#include "platform/audio/audio_source.h"
#include "platform/engine.h"
#include "platform/physics/box_collider.h"
#include "platform/prefs.h"
#include "platform/render/camera.h"
#include "platform/render/light.h"
#include "platform/render/render_world.h"
#include "platform/render/renderer.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/label.h"
#include "platform/ui/rect_transform.h"
#include "player/camera_controller.h"
#include "player/ghost_runner.h"
#include "progress/daily_run.h"
#include "scenes/characters.h"
#include "scenes/effect_templates.h"
#include "scenes/enemy_templates.h"
#include "scenes/level_geometry.h"
#include "scenes/level_palette.h"
#include "scenes/level_scenery.h"
#include "scenes/level_scenes.h"
#include "scenes/level_screens.h"
#include "scenes/level_theme.h"
#include "scenes/path_templates.h"
#include "scenes/pickup_templates.h"
#include "scenes/scene_kit.h"
#include "scenes/shared_managers.h"
#include "scenes/trap_templates.h"
#include "ui/character_manager.h"
#include "weapons/weapons_manager.h"

namespace vorla {

using namespace geometry;

namespace {

// The camera waits until the runner stands in the lower right of the view; it is placed so that the
// runner's start already lies there, at kEntryView, whatever the window's shape: the first taps of a
// run are jumps. Close enough for the runner to read as a character on a phone, high enough on the
// screen for the path ahead to show below it.
constexpr float kGhostAlpha = 0.4f;       // enough to follow, never mistaken for the runner
constexpr float kCameraDistance = 12.5f;  // from the runner's feet when following starts
constexpr float kEntryRun = 0;
// A view x above one half stays above it at any aspect; y is the vertical field's and fixed.
constexpr Vec2 kEntryView{0.53f, 0.56f};
constexpr float kPortraitAspect = 9.0f / 16.0f;

// The recycler is a wall across the diagonal, kRecyclerBehind behind the runner. It is as wide as
// the path can swing from the diagonal in a run of the longest kind, and tall enough for stairs,
// rocks and coins above and below the runner.
constexpr float kRecyclerBehind = 20;
constexpr Vec3 kRecyclerSize{60, 30, 6};  // across the diagonal, up, along it
constexpr float kRecyclerDrop = 2;        // its centre below the runner's feet

// The fireball waits this far behind the runner's start, on a short tail of blocks behind the first
// one. The conductor lets it go once the runner is maxDistance away: from nearer than that, a moment
// into the run. From farther it would be let go at once and roll into the runner during the countdown.
constexpr float kFireBallBehind = 8;
constexpr int kTailBlocks = 3;

constexpr Vec3 kStart{0, kBlockTop, 0};  // the runner's feet on the first block

Vec3 EntryPoint() { return kStart + Vec3{0, 0, kEntryRun}; }

void ApplyTuning(const LevelTuning& t, GameManager& m) {
    m.coinFrequency = t.coinFrequency;
    m.stairFrequency = t.stairFrequency;
    m.hiddenGroundFrequency = t.hiddenGroundFrequency;
    m.trapFrequency = t.trapFrequency;
    m.obstacleFrequency = t.obstacleFrequency;
    m.enemisFrequency = t.enemisFrequency;
    m.minGroundNumber = t.minGroundNumber;
    m.maxGroundNumber = t.maxGroundNumber;
}

// Where the camera must stand for the entry point to show at kEntryView.
Vec3 CameraPosition(Quat rotation) {
    const float t = std::tan(kLevelCameraFieldOfView * 0.5f * kDegToRad);
    const Vec3 view{(2 * kEntryView.x - 1) * t * kPortraitAspect, (2 * kEntryView.y - 1) * t, 1};
    return EntryPoint() - rotation.Rotate(Normalize(view)) * kCameraDistance;
}

void AddRecycler(Engine& engine, SceneObject& camera) {
    SceneObject& recycler = engine.CreateObject("Recycler", &camera);
    const Vec3 back = Normalize(Vec3{-1, 0, -1});
    recycler.transform().SetPosition(EntryPoint() + back * kRecyclerBehind - Vec3{0, kRecyclerDrop, 0});
    recycler.transform().SetEulerAngles({0, 45, 0});
    BoxCollider& wall = AddBox(recycler, kRecyclerSize, {}, /*trigger=*/true, layers::kRecycler);
    wall.layerMask = layers::Bit(layers::kPath);
    recycler.AddComponent<ObjectReseter>();
}

CameraController& AddCamera(Engine& engine, const LevelTheme& theme, GameManager& manager,
                            const MaterialPtr& rockMaterial) {
    SceneObject& object = engine.CreateObject("Main Camera");
    object.SetTag("MainCamera");
    const Quat rotation = Quat::Euler({kLevelCameraPitch, kLevelCameraYaw, 0});
    object.transform().SetPosition(CameraPosition(rotation));
    object.transform().SetRotation(rotation);
    Camera& camera = object.AddComponent<Camera>();
    camera.fieldOfView = kLevelCameraFieldOfView;
    camera.farClipPlane = 200;
    camera.backgroundColor = theme.skyBottom;
    CameraController& follow = object.AddComponent<CameraController>();
    follow.gameManager = &manager;
    follow.rockMaterial = rockMaterial;
    // A follow step moves the camera this share of the way to where the runner's speed would take
    // it; any less and the runner draws away from the camera for good.
    follow.smoothFactor = 1;
    AddRecycler(engine, object);
    AddFarPeaks(engine, object, object.transform().position(), theme);
    return follow;
}

// The pool holds clones of one pickup, so each normal level brings its own weapon and all three are
// met in play. The easy level lays no pickups.
int LevelWeapon(const LevelTheme& theme) {
    const std::string_view name = theme.name;
    if (name == kGlacierScene) return WeaponsManager::W_Rifle;
    if (name == kDuskScene) return WeaponsManager::W_Shotgun;
    return WeaponsManager::W_Guns;
}

// The weapon keeper with its two sources, its clips and the bullet count in the top left corner.
void AddWeaponsManager(Engine& engine, SceneObject& canvas) {
    SceneObject& object = engine.CreateObject("WeaponsManager");
    WeaponsManager& weapons = object.AddComponent<WeaponsManager>();
    weapons.AudioReload = &engine.CreateObject("AudioReload", &object).AddComponent<AudioSource>();
    weapons.AudioShoot = &engine.CreateObject("AudioShoot", &object).AddComponent<AudioSource>();
    const SoundBank& bank = SoundBank::Get();
    weapons.loadWeaponGun = bank.loadWeaponGun;
    weapons.loadWeaponRifle = bank.loadWeaponRifle;
    weapons.loadWeaponShotgun = bank.loadWeaponShotgun;
    weapons.shootingWeaponGun = bank.shootingWeaponGun;
    weapons.shootingWeaponRifle = bank.shootingWeaponRifle;
    weapons.shootingWeaponShotgun = bank.shootingWeaponShotgun;
    SceneObject& label = engine.CreateObject("txt_bullets", &canvas);
    RectTransform& rect = label.AddComponent<RectTransform>(Vec2{0, 0}, Vec2{240, 90});
    rect.anchorMin = rect.anchorMax = rect.pivot = Vec2{0, 1};
    rect.anchoredPosition = Vec2{40, -200};
    Label& text = label.AddComponent<Label>("0");
    text.fontSize = 56;
    text.alignment = TextAlign::Left;
    weapons.txt_bullets = &text;
}

void AddTemplates(Engine& engine, const LevelTheme& theme, const LevelPalette& palette, GameManager& m) {
    m.groundPrefab = &MakeGroundBlock(engine, palette);
    m.lastGroundPrefab = &MakeTurnBlock(engine, palette);
    m.stairPrefab = &MakeStair(engine, palette);
    m.listRockPrefab = MakeRocks(engine, palette);
    m.listObstaclePrefab = MakeObstacles(engine, palette);
    for (const HazardKind& kind : HazardKinds())
        if (kind.trapPass) m.*kind.prefab = &MakeTrap(kind, engine, palette);
    m.coinPrefab = &MakeCoin(engine, palette);
    m.gunsPrefab = &MakeWeaponPickup(engine, palette, LevelWeapon(theme));
    m.listEnemisPrefab = MakeMiniEnemies(engine, palette);
    for (SceneObject* enemy : m.listEnemisPrefab) enemy->GetComponent<MiniEnemis>()->gameManager = &m;
    m.firedParticle = &MakeFiredParticle(engine, palette);
    m.freezingParticle = &MakeFreezingParticle(engine, palette);
}

// The first block, where the path starts, and the tail behind it that the fireball comes up. The
// tail is scenery: the recycler leaves it, so it never asks for a piece of path.
void AddStartBlocks(Engine& engine, GameManager& m) {
    m.firstGround = &engine.Clone(*m.groundPrefab, {}, Quat::Identity());
    m.firstGround->SetName("FirstGround");
    for (int i = 1; i <= kTailBlocks; ++i) {
        SceneObject& tail =
            engine.Clone(*m.groundPrefab, {0, 0, -kBlockSize.z * static_cast<float>(i)}, Quat::Identity());
        tail.SetName("Tail");
        tail.GetComponent<BoxCollider>()->layer = layers::kScenery;
    }
}

void AddStartMarkers(Engine& engine, const LevelPalette& palette, GameManager& m) {
    m.startPlayer = &engine.CreateObject("StartPlayer");
    m.startPlayer->transform().SetPosition(kStart);
    m.startPoint = &engine.CreateObject("StartPoint");
    m.startPoint->transform().SetPosition(kStart);
    Part(*m.startPoint, "Pad", MeshDesc::Cylinder(1.8f, 0.06f, 20), palette.startPad, {0, 0.11f, 0})
        .GetComponent<Renderer>()
        ->castShadows = false;
}

// The countdown box above the runner, clear of it and of the path ahead: "loading" until the first
// tick, then the digits.
void AddCountdown(Engine& engine, GameManager& m) {
    SceneObject& canvasObject = engine.CreateObject("LevelCanvas");
    // The whole window, so the bullet count keeps to the left edge under the header on a wide one.
    canvasObject.AddComponent<Canvas>().fillScreen = true;
    SceneObject& box = engine.CreateObject("BoxNumber", &canvasObject);
    box.AddComponent<RectTransform>(Vec2{0, 540}, Vec2{260, 260});
    box.AddComponent<Image>("countdown_box", Color{1, 1, 1, 0.85f});
    SceneObject& loading = engine.CreateObject("Loading", &box);
    loading.AddComponent<RectTransform>().Stretch();
    loading.AddComponent<Image>("loading");
    SceneObject& number = engine.CreateObject("Number", &box);
    number.AddComponent<RectTransform>().Stretch();
    number.AddComponent<Image>();
    number.SetActive(false);
    m.boxNumber = &box;
    m.loading = &loading;
    m.number = &number;
    m.imgNumbers = {"digit_0", "digit_1", "digit_2", "digit_3"};
}

void AddRunners(Engine& engine, GameManager& m, CameraController& camera) {
    SceneObject& players = engine.CreateObject("Players");
    players.transform().SetPosition(kStart);
    for (const CharacterLook& look : CharacterRoster())
        m.listPlayers.push_back(&MakeRunner(engine, look, m, camera, players));
}

// On the daily path: the live run's poses are noted for a later run's ghost, and the ghost of the
// day's best run so far, if there is one, walks beside the runner. Other levels build neither.
void AddDailyGhost(Engine& engine, GameManager& m, const LevelTheme& theme) {
    if (!DailyRun::On(theme.name)) return;
    m.sceneObject().AddComponent<GhostRecorder>();
    const GhostTrack* track = DailyRun::Ghost();
    if (!track) return;
    SceneObject& ghost = engine.CreateObject("Ghost");
    ghost.transform().SetPosition(track->front().position);
    // The figure of the character the player runs as now, whichever ran the best run.
    const std::span<const CharacterLook> roster = CharacterRoster();
    const int index = engine.prefs().GetInt(CharacterManager::CURRENT_CHARACTER_KEY, 0);
    const int last = static_cast<int>(roster.size()) - 1;
    BuildGhostFigure(ghost, roster[static_cast<std::size_t>(std::clamp(index, 0, last))], kGhostAlpha);
    ghost.AddComponent<GhostRunner>().track = *track;
}

}  // namespace

void ApplySky(Engine& engine, const LevelTheme& theme) { ApplyLevelSky(theme, engine.render().settings()); }

void AddSun(Engine& engine, const LevelTheme& theme) { ShowLevelSun(engine.CreateObject("Sun"), theme); }

void BuildLevel(Engine& engine, const LevelTheme& theme) {
    ApplySky(engine, theme);
    AddSharedManagers(engine);
    const LevelPalette palette(theme);

    GameManager& m = engine.CreateObject("GameManager").AddComponent<GameManager>();
    m.isEasy = theme.easy;
    m.Level = theme.levelKey;
    m.targetFrameRate = 60;
    ApplyTuning(theme.tuning, m);
    AddTemplates(engine, theme, palette, m);
    AddStartBlocks(engine, m);
    AddStartMarkers(engine, palette, m);
    CameraController& camera = AddCamera(engine, theme, m, palette.rock);
    AddRunners(engine, m, camera);
    AddDailyGhost(engine, m, theme);
    m.fireBall =
        &MakeFireBall(engine, palette, m, kStart + Vec3{0, kFireBallMoverRadius + 0.1f, -kFireBallBehind});
    AddSun(engine, theme);
    AddCountdown(engine, m);
    AddWeaponsManager(engine, *m.boxNumber->parent());
    BuildLevelScreens(engine);
}

}  // namespace vorla

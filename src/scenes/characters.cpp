// SPDX-License-Identifier: MIT
#include "scenes/characters.h"

#include <memory>
#include <string>
#include <vector>

#include "platform/animation/animator.h"
#include "platform/animation/particle_system.h"
#include "platform/engine.h"
#include "platform/physics/character_mover.h"
#include "platform/physics/rigid_body.h"
#include "platform/render/renderer.h"
#include "player/player_controller.h"
#include "player/runner_pose.h"
#include "scenes/level_geometry.h"
#include "scenes/scene_kit.h"
#include "ui/character.h"

namespace vorla {

using namespace geometry;

namespace {

// Turns a roster row, a figure kind with its colours, into a tree of primitive parts and dresses
// that tree for three uses: the selection model, the level's runner and a see-through ghost. All
// three go through BuildParts, so a change to a figure shows in each. The runner keeps its figure
// on a child object, beside its weapons and particle bursts, and has its limbs rehung from pivots.
// Part names carry meaning: IsDetail and Pivots find parts by them, so renaming one can change its
// shadow or how it is posed.
constexpr CharacterLook kRoster[] = {
    {"Rookie",
     0,
     true,
     Figure::Kid,
     {0.2f, 0.5f, 0.95f, 1},
     {0.95f, 0.25f, 0.2f, 1},
     {1.0f, 0.8f, 0.65f, 1},
     {0.2f, 0.2f, 0.3f, 1}},
    {"Robo",
     150,
     false,
     Figure::Robot,
     {0.75f, 0.78f, 0.82f, 1},
     {0.35f, 0.38f, 0.45f, 1},
     {0.9f, 0.9f, 0.9f, 1},
     {0.2f, 0.95f, 1.0f, 1}},
    {"Blobby",
     300,
     false,
     Figure::Blob,
     {0.45f, 0.9f, 0.35f, 1},
     {0.25f, 0.6f, 0.2f, 1},
     {1, 1, 1, 1},
     {0.05f, 0.05f, 0.08f, 1}},
    {"Ranger",
     500,
     false,
     Figure::Ranger,
     {0.2f, 0.55f, 0.3f, 1},
     {0.3f, 0.22f, 0.15f, 1},
     {0.95f, 0.75f, 0.6f, 1},
     {1.0f, 0.75f, 0.1f, 1}},
};

Color SeeThrough(Color c, float alpha) { return {c.r, c.g, c.b, alpha}; }

// One material per colour role, shared by the parts of a figure. What a role colours depends on
// the figure: the blob's eyes take skin and its pupils accent, while the robot uses no skin at
// all.
struct Paints {
    // `alpha` below 1 paints a see-through copy.
    explicit Paints(const CharacterLook& look, float alpha = 1)
        : primary(Paint("Primary", SeeThrough(look.primary, alpha))),
          secondary(Paint("Secondary", SeeThrough(look.secondary, alpha))),
          skin(Paint("Skin", SeeThrough(look.skin, alpha))),
          accent(Paint("Accent", SeeThrough(look.accent, alpha))) {}
    MaterialPtr primary, secondary, skin, accent;
};

// Mirrors only the position: both parts get the same mesh, unturned, and the same name, so a
// lookup by name must expect two. Pass the +x side in `at`.
void Pair(SceneObject& root, const char* name, const MeshDesc& mesh, const MaterialPtr& material, Vec3 at) {
    Part(root, name, mesh, material, {-at.x, at.y, at.z});
    Part(root, name, mesh, material, at);
}

void Kid(SceneObject& root, const Paints& p) {
    Pair(root, "Leg", MeshDesc::Capsule(0.22f, 0.6f, 8, 2), p.secondary, {0.12f, 0.3f, 0});
    Part(root, "Body", MeshDesc::Capsule(0.56f, 0.66f, 10, 3), p.primary, {0, 0.86f, 0});
    Pair(root, "Arm", MeshDesc::Capsule(0.16f, 0.5f, 8, 2), p.primary, {0.36f, 0.86f, 0});
    Part(root, "Head", MeshDesc::Sphere(0.48f, 12, 7), p.skin, {0, 1.35f, 0});
    // Ten sides, as the pillars have: the cap joins their draw.
    Part(root, "Cap", MeshDesc::Cylinder(0.5f, 0.14f, 10), p.accent, {0, 1.55f, 0});
    Part(root, "Brim", MeshDesc::Box({0.32f, 0.04f, 0.26f}), p.accent, {0, 1.5f, 0.26f});
}

// Heights are stacked by hand from the ground up: a leg 0.55 tall centred at 0.275 stands on y =
// 0, and the head, 0.38 tall at 1.36, ends at 1.55, where the antenna begins (1.64 - 0.09).
// Changing one size means moving what rests on it.
void Robot(SceneObject& root, const Paints& p) {
    Pair(root, "Leg", MeshDesc::Box({0.2f, 0.55f, 0.25f}), p.secondary, {0.13f, 0.275f, 0});
    Part(root, "Body", MeshDesc::BevelBox({0.62f, 0.6f, 0.45f}, 0.08f), p.primary, {0, 0.85f, 0});
    Pair(root, "Arm", MeshDesc::Box({0.15f, 0.5f, 0.15f}), p.secondary, {0.41f, 0.85f, 0});
    Part(root, "Head", MeshDesc::BevelBox({0.46f, 0.38f, 0.4f}, 0.06f), p.primary, {0, 1.36f, 0});
    // The head's front face is at z = 0.2, so a visor 0.05 deep centred there stands out by 0.025
    // instead of being hidden inside.
    Part(root, "Visor", MeshDesc::Box({0.36f, 0.1f, 0.05f}), p.accent, {0, 1.38f, 0.2f});
    Part(root, "Antenna", MeshDesc::Cylinder(0.04f, 0.18f, 6), p.secondary, {0, 1.64f, 0});
    Part(root, "Tip", MeshDesc::Sphere(0.1f, 6, 4), p.accent, {0, 1.75f, 0});
}

void Blob(SceneObject& root, const Paints& p) {
    MeshDesc body = MeshDesc::Sphere(1, 14, 8);
    // Stretches the unit sphere into an egg, taller than it is wide or deep.
    body.size = {0.95f, 1.2f, 0.9f};
    Part(root, "Body", body, p.primary, {0, 0.75f, 0});
    // Named Foot, not Leg, and there are no arms: Pivots finds no limbs on this figure and returns
    // empty lists for the pose.
    Pair(root, "Foot", MeshDesc::Sphere(0.32f, 8, 5), p.secondary, {0.22f, 0.12f, 0.05f});
    Pair(root, "Eye", MeshDesc::Sphere(0.26f, 8, 5), p.skin, {0.17f, 1.0f, 0.36f});
    Pair(root, "Pupil", MeshDesc::Sphere(0.12f, 6, 4), p.accent, {0.17f, 1.0f, 0.48f});
}

// Has legs but no arms, so the pose's list of arms stays empty for this figure.
void Ranger(SceneObject& root, const Paints& p) {
    Pair(root, "Leg", MeshDesc::Capsule(0.2f, 0.6f, 8, 2), p.secondary, {0.12f, 0.3f, 0});
    Part(root, "Cloak", MeshDesc::Cone(0.8f, 0.95f, 10), p.primary, {0, 0.78f, 0});
    Part(root, "Scarf", MeshDesc::Cylinder(0.48f, 0.1f, 10), p.accent, {0, 1.12f, 0});
    Part(root, "Head", MeshDesc::Sphere(0.42f, 12, 7), p.skin, {0, 1.32f, 0});
    Part(root, "Hood", MeshDesc::Cone(0.5f, 0.45f, 10), p.primary, {0, 1.56f, -0.03f});
}

void BuildParts(SceneObject& root, const CharacterLook& look, float alpha = 1) {
    const Paints paints(look, alpha);
    // There is no default: a new Figure value without a case here builds a root with no parts.
    switch (look.figure) {
        case Figure::Kid:
            Kid(root, paints);
            break;
        case Figure::Robot:
            Robot(root, paints);
            break;
        case Figure::Blob:
            Blob(root, paints);
            break;
        case Figure::Ranger:
            Ranger(root, paints);
            break;
    }
}

// Small parts whose shadow would hardly show beside the body's: they cast none, which keeps a runner to
// a few parts to draw into the shadow map.
bool IsDetail(const std::string& name) {
    // Names must match exactly. Of the kid's eight parts the two arms drop out, leaving six that
    // cast a shadow; of the robot's nine, the legs, body and head remain.
    for (const char* detail : {"Arm", "Visor", "Antenna", "Tip", "Eye", "Pupil", "Scarf"})
        if (name == detail) return true;
    return false;
}

void BuildFigure(SceneObject& root, const CharacterLook& look) {
    BuildParts(root, look);
    // Looks at direct children only, so it has to run before Pivots moves the limbs one level
    // down.
    for (SceneObject* part : root.children())
        if (Renderer* r = part->GetComponent<Renderer>(); r && IsDetail(part->name())) r->castShadows = false;
}

std::shared_ptr<const AnimatorController> RunnerAnimation() {
    auto graph = std::make_shared<AnimatorController>();
    graph->states = {{"Idle", 1.0f, true},
                     {"Run", 0.5f, true},
                     {"Jump", 0.6f, false},
                     {"Gun", 0.5f, true},
                     {"Die", 1.0f, false}};
    // Each row reads from, to, flag and the flag's value that triggers it. Idle has no row to Gun,
    // so an armed start passes through Run, and a jump also lands in Run before Gun can resume. No
    // row leads to or from Die, so these flags alone neither enter nor leave it.
    graph->transitions = {
        {"Idle", "Run", "isRun", true},  {"Run", "Idle", "isRun", false}, {"Idle", "Jump", "isJump", true},
        {"Run", "Jump", "isJump", true}, {"Gun", "Jump", "isJump", true}, {"Jump", "Run", "isJump", false},
        {"Run", "Gun", "isGun", true},   {"Gun", "Run", "isGun", false},
    };
    return graph;
}

// Filled by position in the calls below: {6, 4, 0.25f, 25} is 6 sparks at speed 4, size 0.25,
// spread over 25 degrees.
struct Flash {
    int sparks;
    float speed, size, spreadDegrees;
};

// A muzzle burst, played once per shot.
ParticleSystem& Muzzle(SceneObject& point, const char* name, Vec3 at, Flash look) {
    SceneObject& muzzle = point.engine().CreateObject(name, &point);
    muzzle.transform().SetLocalPosition(at);
    ParticleSystem& flash = muzzle.AddComponent<ParticleSystem>();
    flash.loop = false;
    flash.playOnAwake = false;
    flash.duration = 0.1f;
    flash.startLifetime = 0.1f;
    flash.startSpeed = look.speed;
    flash.startSize = look.size;
    flash.startColor = {1.0f, 0.9f, 0.4f, 1};
    flash.endColor = {1.0f, 0.4f, 0.1f, 1};
    // With no steady rate, the sparks come from the burst alone.
    flash.rateOverTime = 0;
    flash.burstCount = look.sparks;
    // Room for two bursts, so a shot fired while the last sparks still live is not starved: 6
    // sparks allow 12 particles.
    flash.maxParticles = 2 * look.sparks;
    flash.shapeAngle = look.spreadDegrees;
    return flash;
}

// The weapon models at the runner's right hand, shown by the runner while it is armed.
void WeaponPoint(SceneObject& runner, PlayerController& player) {
    const MaterialPtr metal = Paint("Weapon", {0.22f, 0.23f, 0.27f, 1});
    SceneObject& point = runner.engine().CreateObject("WeaponPoint", &runner);
    // The shot leaves from the runner's middle, so it meets what stands on the runner's line; the
    // models hang at the right hand beside it.
    point.transform().SetLocalPosition({0, 0.75f, 0.25f});
    player.pointWeapons = &point;
    constexpr float kHand = 0.36f;
    player.Gun = &Part(point, "Gun", MeshDesc::Box({0.12f, 0.16f, 0.35f}), metal, {kHand, 0, 0});
    player.Rifle = &Part(point, "Rifle", MeshDesc::Box({0.1f, 0.14f, 0.75f}), metal, {kHand, 0, 0.2f});
    // A child of the rifle, so it shows and hides with it; the shotgun's pump hangs from its model
    // in the same way.
    Part(*player.Rifle, "Scope", MeshDesc::Box({0.06f, 0.08f, 0.25f}), metal, {0, 0.1f, -0.1f});
    player.ShotGun = &Part(point, "ShotGun", MeshDesc::Box({0.2f, 0.14f, 0.6f}), metal, {kHand, 0, 0.12f});
    Part(*player.ShotGun, "Pump", MeshDesc::Box({0.14f, 0.1f, 0.2f}), metal, {0, -0.1f, 0.15f});
    // Only the models are switched off. The point itself stays on, and with it the muzzle bursts,
    // which are its children and not the models'.
    for (SceneObject* model : {player.Gun, player.Rifle, player.ShotGun}) model->SetActive(false);
    // Each flash sits about 0.33 ahead of its barrel's end. The rifle, 0.75 long and centred at z
    // = 0.2, ends at 0.575 and flashes at 0.9; move the flash when a model's length or place
    // changes.
    player.gunParticle = &Muzzle(point, "Muzzle", {kHand, 0, 0.5f}, {6, 4, 0.25f, 25});
    // The rifle's flash is a thin fast streak, the shotgun's a wide spray: each weapon feels its own.
    player.rifleParticle = &Muzzle(point, "RifleMuzzle", {kHand, 0, 0.9f}, {4, 9, 0.15f, 6});
    player.shotgunParticle = &Muzzle(point, "ShotgunMuzzle", {kHand, 0, 0.75f}, {14, 5, 0.3f, 45});
}

// Hangs each limb of a kind from a pivot at its top, so the pose turns it at the hip or the shoulder.
std::vector<SceneObject*> Pivots(SceneObject& figure, const std::string& limb) {
    std::vector<SceneObject*> pivots;
    const std::vector<SceneObject*> parts = figure.children();  // a copy: the loop moves parts away
    for (SceneObject* part : parts) {
        if (part->name() != limb) continue;
        // Every part named as a limb must have a renderer, as its mesh gives the length. A robot
        // leg 0.55 tall at y = 0.275 has half 0.275: its pivot goes to 0.55 and the leg hangs
        // 0.275 below, so it ends up just where it was.
        const float half = part->GetComponent<Renderer>()->mesh().size.y * 0.5f;
        SceneObject& pivot = figure.engine().CreateObject(limb + "Pivot", &figure);
        pivot.transform().SetLocalPosition(part->transform().localPosition() + Vec3{0, half, 0});
        // The local position is set afresh on the next line, so there is no world position worth
        // keeping.
        part->SetParent(&pivot, /*keepWorld=*/false);
        part->transform().SetLocalPosition({0, -half, 0});
        pivots.push_back(&pivot);
    }
    return pivots;
}

// A single burst that fades out: the end colour is the start colour with alpha 0. The limit equals
// the burst's count, so one burst fills the system.
ParticleSystem& Puff(SceneObject& runner, const char* name, Vec3 at, Color color, int count, float speed) {
    SceneObject& object = runner.engine().CreateObject(name, &runner);
    object.transform().SetLocalPosition(at);
    ParticleSystem& puff = object.AddComponent<ParticleSystem>();
    puff.loop = false;
    puff.playOnAwake = false;
    puff.duration = 0.1f;
    puff.rateOverTime = 0;
    puff.burstCount = count;
    puff.maxParticles = count;
    puff.shape = EmitShape::Sphere;
    puff.startLifetime = 0.45f;
    puff.startSpeed = speed;
    puff.variation = 0.4f;
    puff.startSize = 0.3f;
    puff.endSizeScale = 1.6f;
    puff.startColor = color;
    puff.endColor = {color.r, color.g, color.b, 0};
    return puff;
}

// The run cycle, the jump's poses, dust at each landing and a burst in the runner's colours at death.
void AddPose(SceneObject& runner, SceneObject& figure, const CharacterLook& look) {
    RunnerPose& pose = runner.AddComponent<RunnerPose>();
    pose.figure = &figure;
    pose.legs = Pivots(figure, "Leg");
    pose.arms = Pivots(figure, "Arm");
    pose.dust = &Puff(runner, "Dust", {0, 0.1f, 0}, {0.95f, 0.92f, 0.85f, 0.8f}, 10, 1.6f);
    pose.burst = &Puff(runner, "Burst", {0, 0.9f, 0}, look.primary, 24, 5);
    // Puff's shared defaults suit the dust; the burst and the sparkle override them after the
    // call. The sparkle shrinks to a fifth of its size where the others grow.
    pose.burst->startSize = 0.35f;
    pose.burst->startLifetime = 0.7f;
    pose.sparkle = &Puff(runner, "Sparkle", {0, 1.1f, 0}, {1.0f, 0.9f, 0.3f, 1}, 12, 3);
    pose.sparkle->startSize = 0.18f;
    pose.sparkle->endSizeScale = 0.2f;
}

}  // namespace

// The span views a constant array that lives as long as the program, so callers may keep it. A
// row's place is the character's index, so reordering rows changes which character an index means.
std::span<const CharacterLook> CharacterRoster() { return kRoster; }

// The parts hang directly from the model, with no Figure child, pivots or RunnerPose, unlike the
// runner's.
SceneObject& MakeCharacterTemplate(Engine& engine, const CharacterLook& look) {
    SceneObject& model = engine.CreateTemplate(look.name);
    BuildFigure(model, look);
    model.AddComponent<Animator>().SetController(RunnerAnimation());
    Character& character = model.AddComponent<Character>();
    character.characterName = look.name;
    character.price = look.price;
    character.isFree = look.isFree;
    return model;
}

SceneObject& MakeRunner(Engine& engine, const CharacterLook& look, GameManager& manager,
                        CameraController& camera, SceneObject& parent) {
    SceneObject& runner = engine.CreateObject(std::string("Runner") + look.name, &parent);
    runner.SetTag("Player");
    // Switched off before its figure and components are added, so the runner is assembled while
    // inactive.
    runner.SetActive(false);
    SceneObject& figure = engine.CreateObject("Figure", &runner);
    BuildFigure(figure, look);
    CharacterMover& mover = runner.AddComponent<CharacterMover>();
    mover.radius = kRunnerRadius;
    mover.height = kRunnerHeight;
    // Half the height up, so the mover's bottom is level with the figure's feet at the object's
    // origin.
    mover.center = {0, kRunnerHeight / 2, 0};
    mover.layer = layers::kRunner;
    RigidBody& body = runner.AddComponent<RigidBody>();
    body.isKinematic = true;
    runner.AddComponent<Animator>().SetController(RunnerAnimation());
    PlayerController& player = runner.AddComponent<PlayerController>();
    player.gameManager = &manager;
    player.cameraController = &camera;
    WeaponPoint(runner, player);
    // Needs the finished figure: Pivots searches its direct children for the limbs.
    AddPose(runner, figure, look);
    return runner;
}

// Skips BuildFigure's choice of details, since here no part may cast a shadow. The limbs stay
// direct children, so the loop reaches them too.
void BuildGhostFigure(SceneObject& root, const CharacterLook& look, float alpha) {
    BuildParts(root, look, alpha);
    for (SceneObject* part : root.children())
        if (Renderer* r = part->GetComponent<Renderer>()) r->castShadows = false;
}

}  // namespace vorla

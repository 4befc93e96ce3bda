// SPDX-License-Identifier: MIT
#include "scenes/enemy_templates.h"

#include <memory>

#include "hazards/enemi_controller.h"
#include "hazards/mini_enemis.h"
#include "hazards/run_pose.h"
#include "hazards/target_controller.h"
#include "platform/animation/animator.h"
#include "platform/animation/particle_system.h"
#include "platform/engine.h"
#include "platform/physics/character_mover.h"
#include "platform/render/material.h"
#include "scenes/level_geometry.h"
#include "scenes/level_palette.h"
#include "scenes/scene_kit.h"
#include "scenes/target_kit.h"

namespace vorla {

using namespace geometry;

namespace {

// The capsule is 0.7 across and 1 tall, measured up from the enemy's position at its feet.
constexpr float kEnemyRadius = 0.35f;
constexpr float kEnemyHeight = 1.0f;

// Both transitions watch the one "Run" flag: setting it takes Idle to Run and clearing it leads
// back, so code that drives an enemy needs no other parameter. Each call builds a new graph.
std::shared_ptr<const AnimatorController> EnemyAnimation() {
    auto graph = std::make_shared<AnimatorController>();
    graph->states = {{"Idle", 1.0f, true}, {"Run", 0.4f, true}};
    graph->transitions = {{"Idle", "Run", "Run", true}, {"Run", "Idle", "Run", false}};
    return graph;
}

// The enemy chases the runner and is a target: its model hides when it dies, its burst plays, and
// it goes back to its pool once the burst is over.
SceneObject& Enemy(Engine& engine, const char* name, const MaterialPtr& body, SceneObject*& model) {
    SceneObject& enemy = engine.CreateTemplate(name);
    enemy.SetTag("MiniEnemi");
    CharacterMover& mover = enemy.AddComponent<CharacterMover>();
    mover.radius = kEnemyRadius;
    mover.height = kEnemyHeight;
    // Raised by half the height so the capsule spans y 0 to 1 and the position stays at the feet,
    // where a block's top is.
    mover.center = {0, kEnemyHeight / 2, 0};
    // Handed back through the reference so the caller can hang the visible parts on it. They must
    // go there and not on the root, because the model is what hides on death.
    model = &engine.CreateObject("Model", &enemy);
    model->AddComponent<Animator>().SetController(EnemyAnimation());
    SceneObject& ground = engine.CreateObject("GroundDetect", &enemy);
    // At 0.7 ahead this point lies 0.35 beyond the capsule's front, so a gap is met by the ray
    // before the body reaches it.
    ground.transform().SetLocalPosition({0, 0.5f, 0.7f});
    MiniEnemis& chase = enemy.AddComponent<MiniEnemis>();
    chase.target = model;
    chase.goundDetect = &ground;
    MakeTarget(enemy, *model, body->color()).meshCollider = &mover;
    model->AddComponent<RunPose>();
    return enemy;
}

// The pupil hangs from the eye, so its offset counts from the eye's centre: its front is at 0.08 +
// 0.05 = 0.13, just proud of the white's 0.11 radius.
void Eyes(SceneObject& model, const LevelPalette& palette, float y, float z) {
    for (const float x : {-0.15f, 0.15f}) {
        SceneObject& eye = Part(model, "Eye", MeshDesc::Sphere(0.22f, 8, 5), palette.eyeWhite, {x, y, z});
        Part(eye, "Pupil", MeshDesc::Sphere(0.1f, 6, 4), palette.eyeBlack, {0, 0, 0.08f});
    }
}

}  // namespace

// The chase components leave here without their gameManager; the level builder sets it on each
// template before play.
std::vector<SceneObject*> MakeMiniEnemies(Engine& engine, const LevelPalette& palette) {
    SceneObject* model = nullptr;
    SceneObject& spiky = Enemy(engine, "MiniEnemiSpiky", palette.enemySpiky, model);
    Part(*model, "Body", MeshDesc::Sphere(0.8f, 10, 6), palette.enemySpiky, {0, 0.45f, 0});
    Part(*model, "Spikes", MeshDesc::Spikes({0.5f, 0.35f, 0.5f}, 2), palette.steel, {0, 0.95f, 0});
    Eyes(*model, palette, 0.55f, 0.33f);

    // This call points model at the second enemy, so the spiky one's parts must all be added
    // before it.
    SceneObject& block = Enemy(engine, "MiniEnemiBlock", palette.enemyBlock, model);
    Part(*model, "Body", MeshDesc::BevelBox({0.75f, 0.7f, 0.6f}, 0.1f), palette.enemyBlock, {0, 0.5f, 0});
    // The feet fill y 0 to 0.15, exactly where the body's underside begins (0.5 - 0.35).
    for (const float x : {-0.2f, 0.2f})
        Part(*model, "Foot", MeshDesc::Box({0.2f, 0.15f, 0.3f}), palette.dark, {x, 0.075f, 0});
    Eyes(*model, palette, 0.6f, 0.3f);
    return {&spiky, &block};
}

// Adds no mover, trigger or controller, so the gallery can show a fireball that stays put.
void ShowFireBall(SceneObject& ball, const LevelPalette& palette) {
    Show(ball, MeshDesc::Sphere(2 * kFireBallTriggerRadius, 14, 8), palette.fireBall);
    SceneObject& flames = ball.engine().CreateObject("Flames", &ball);
    ParticleSystem& fire = flames.AddComponent<ParticleSystem>();
    fire.duration = 1.0f;
    fire.startLifetime = 0.5f;
    fire.startSpeed = 1.2f;
    fire.startSize = 0.7f;
    fire.variation = 0.3f;
    fire.startColor = palette.fireBallCore->color();
    fire.endColor = palette.fireBall->color();
    fire.endSizeScale = 0.2f;
    // At 30 a second, each living about 0.5 seconds, some 15 flames are alive at once, under the
    // cap of 24. Raising the rate or the lifetime means raising the cap too.
    fire.rateOverTime = 30;
    fire.maxParticles = 24;
    fire.shape = EmitShape::Sphere;
    fire.shapeRadius = 0.4f;
}

SceneObject& MakeFireBall(Engine& engine, const LevelPalette& palette, GameManager& manager, Vec3 position) {
    SceneObject& ball = engine.CreateObject("FireBall");
    ball.SetTag("FireBall");
    ball.transform().SetPosition(position);
    CharacterMover& mover = ball.AddComponent<CharacterMover>();
    mover.radius = kFireBallMoverRadius;
    // Twice the radius leaves the capsule no straight side, so the mover is a ball.
    mover.height = 2 * kFireBallMoverRadius;
    mover.layer = layers::kFireBall;
    AddSphere(ball, kFireBallTriggerRadius, {}, /*trigger=*/true, layers::kFireBall);
    EnemiController& roller = ball.AddComponent<EnemiController>();
    roller.gameManager = &manager;
    // Our blocks are 3 long: these carry it over a gap of one block and of two.
    roller.oneStepJumpForce = 24;
    roller.twoStepJumpForce = 36;
    ShowFireBall(ball, palette);
    return ball;
}

}  // namespace vorla

// SPDX-License-Identifier: MIT
#include "player/player_controller.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "audio/sound_manager.h"
#include "flow/game_manager.h"
#include "hazards/hazard_kind.h"
#include "hazards/target_controller.h"
#include "hazards/thorn_trap_controller.h"
#include "path/last_ground_controller.h"
#include "platform/animation/animator.h"
#include "platform/animation/particle_system.h"
#include "platform/engine.h"
#include "platform/input.h"
#include "platform/physics/character_mover.h"
#include "platform/physics/physics.h"
#include "platform/physics/rigid_body.h"
#include "platform/prefs.h"
#include "platform/render/renderer.h"
#include "platform/time.h"
#include "player/camera_controller.h"
#include "progress/score_manager.h"
#include "weapons/weapons_controller.h"
#include "weapons/weapons_manager.h"

namespace vorla {

namespace {

// Moves the runner along its heading each frame, while a ground or air branch sets the vertical
// speed the character mover applies. Contacts come back through OnMoverHit, which sets the pace
// and the fall height, starts the wait for a turn or ends the run. Shooting is driven from the
// ground branch and takes its ammunition state from WeaponsManager. Deaths go through GameOver,
// whose isDead flag stops the steering and the turn wait, while routines play out the fall or the
// flattening. OnFirstFrame must come first, as it fetches the components the other steps use.
constexpr float kFallRayLength = 20.0f;
constexpr float kStairRayLength = 20.0f;
constexpr float kTurnLift = 1.5f;
constexpr float kPushForce = 800.0f;
constexpr float kFlattenTime = 0.3f;

// A level built without a sound manager (a test scene) is silent.
void Play(SoundManager::Sound SoundManager::*sound) {
    if (SoundManager* manager = SoundManager::Instance) manager->PlaySound(manager->*sound, true, 1.0f);
}

void SetShown(SceneObject* model, bool shown) {
    if (model) model->SetActive(shown);
}

}  // namespace

Event<> PlayerController::PlayerDied = EventWithNoOpListener<>();
Event<SceneObject&> PlayerController::ShotFired = EventWithNoOpListener<SceneObject&>();

void PlayerController::VisitReferences(const ReferenceMap& map) {
    map(gameManager);
    map(cameraController);
    map(pointWeapons);
    map(Gun);
    map(gunParticle);
    map(Rifle);
    map(ShotGun);
    map(rifleParticle);
    map(shotgunParticle);
    map(charControl);
    map(rigid);
    map(anim);
    map(currentLastGround);
    map(currentLastGroundControl);
}

// ---- Set-up and frame step ------------------------------------------------------------------------

void PlayerController::OnFirstFrame() {
    if (!gameManager) return;
    charControl = sceneObject().GetComponent<CharacterMover>();
    rigid = sceneObject().GetComponent<RigidBody>();
    anim = sceneObject().GetComponent<Animator>();
    // The parameters exist from the start, so the first run step does not allocate them.
    for (const char* parameter : {"isJump", "isGun", "isRun"})
        anim->SetBool(parameter, anim->GetBool(parameter));
    currentLastGroundControl = nullptr;

    movingDirection = Vec3::Forward();
    movingSpeed = maxMovingSpeed;
    jumpForce = maxJumpForce;
    touchDisable = false;
    isDead = false;

    // For a ground block 1 unit high standing at y 0, factor and yCheckPos are both 0.8: an
    // airborne runner at 0.8 or lower may count as fallen.
    factor = gameManager->groundPrefab->GetComponentInChildren<Renderer>(true)->bounds().size().y - 0.2f;
    yCheckPos = gameManager->firstGround->transform().position().y + factor;
    // Copied once, so a later slow-down of the runner does not slow the camera.
    cameraController->cameraSpeed = movingSpeed;

    for (const char* tag : DeadlyTags()) listDeadTag.emplace_back(tag);

    viewWeapons(false);
    WarmMuzzles();
    HideMuzzles();
}

void PlayerController::OnFrame() {
    if (!gameManager) return;
    if (gameManager->gameState() == GameState::Playing && !isDead) {
        // The heading is either right or forward, so one coordinate takes the whole step. It is
        // written straight to the transform; the mover gets only the vertical part below.
        Vec3 position = transform().position();
        (movingDirection == Vec3::Right() ? position.x : position.z) += movingSpeed * Time::deltaTime();
        transform().SetPosition(position);

        const bool tap = Input::PointerDown();
        // The branch has to run before Move, because it sets the verticalVelocity that Move
        // applies in this same frame.
        if (charControl->isGrounded())
            GroundBranch(tap);
        else
            AirBranch(tap);
        charControl->Move({0, verticalVelocity * Time::deltaTime(), 0});
    }
    // GameOver sets isDead, so this block is entered once and a single fall routine starts. Its
    // direction is mostly downward: heading forward, (0, -3, 1) normalises to about (0, -0.95,
    // 0.32).
    if (!isDead && HasFallen()) {
        GameOver("fall");
        StartRoutine(PlayerFall(Normalize(movingDirection + Vec3{0, -3, 0}), 2 * maxMovingSpeed));
    }
}

bool PlayerController::HasFallen() const {
    const Vec3 position = transform().position();
    // Being low in the air is not enough: while the ray finds something within 20 units below, the
    // runner may still land. The ray comes last, so it is cast only when the two cheaper tests
    // pass.
    return !charControl->isGrounded() && position.y <= yCheckPos &&
           !Physics::Raycast(position, {0, -1, 0}, kFallRayLength);
}

// During a turn wait touchDisable keeps the tap for the turn instead of a jump. The camera's stop
// flag holds jumps back until it starts following.
bool PlayerController::CanJump() const { return !touchDisable && !cameraController->stop; }

void PlayerController::GroundBranch(bool tap) {
    // Shoot goes first because it updates isShoot, which picks between the run and gun animations
    // below.
    Shoot();
    anim->SetBool("isJump", false);
    anim->SetBool("isGun", false);
    viewWeapons(false);
    if (Armed()) {
        if (WeaponKind() == 1) {
            anim->SetBool("isRun", !isShoot);
            anim->SetBool("isGun", isShoot);
        }
        viewWeapons(true);
    } else {
        anim->SetBool("isRun", true);
    }

    // Landing gives both jumps back.
    jumpCount = 0;
    verticalVelocity = -gravity * Time::deltaTime();  // keeps the mover pressed onto the ground
    if (tap && CanJump()) {
        viewWeapons(false);
        Play(&SoundManager::jump);
        TakeOff();
        anim->SetBool("isJump", true);
    }
}

void PlayerController::AirBranch(bool tap) {
    // After a jump from the ground jumpCount is 1, so one more tap counts. A runner that ran off
    // an edge arrives with 0 and has two: the first plays the plain jump sound, the second the
    // double jump's. The frame of a take-off adds no gravity.
    if (!tap || !CanJump() || jumpCount >= 2.0f) {
        verticalVelocity -= gravity * Time::deltaTime();
        return;
    }
    TakeOff();
    if (jumpCount == 2.0f) {
        anim->SetBool("isJump", true);
        Play(&SoundManager::doubleJump);
    } else {
        Play(&SoundManager::jump);
        anim->SetBool("isJump", true);
    }
}

void PlayerController::TakeOff() {
    // The speed is replaced, not added to, so a second jump rises just as fast however quickly the
    // runner was falling.
    verticalVelocity = jumpForce;
    jumpCount += 1;
    ++jumpsTaken;
}

// ---- Weapons --------------------------------------------------------------------------------------

bool PlayerController::Armed() const {
    return WeaponsManager::Instance && WeaponsManager::Instance->isBullets;
}

int PlayerController::WeaponKind() const {
    return WeaponsManager::Instance ? WeaponsManager::Instance->getWeapons() : 0;
}

// Each weapon looks and feels its own: the gun, the rifle and the shotgun each show their own model
// in hand and flash their own muzzle effect, so a rifle pickup reads differently from a gun pickup.
ParticleSystem* PlayerController::MuzzleOf(int kind) const {
    switch (kind) {
        case WeaponsManager::W_Guns:
            return gunParticle;
        case WeaponsManager::W_Rifle:
            return rifleParticle;
        case WeaponsManager::W_Shotgun:
            return shotgunParticle;
        default:
            return nullptr;
    }
}

// Played once and stopped at set-up, so the first shot in play allocates nothing.
void PlayerController::WarmMuzzles() {
    for (ParticleSystem* muzzle : {gunParticle, rifleParticle, shotgunParticle})
        if (muzzle) {
            muzzle->Play();
            muzzle->Stop();
            muzzle->Clear();
        }
}

void PlayerController::HideMuzzles() {
    for (ParticleSystem* muzzle : {gunParticle, rifleParticle, shotgunParticle})
        if (muzzle) muzzle->sceneObject().SetActive(false);
}

bool PlayerController::AimAt(RaycastHit& hit) const {
    const Transform& point = pointWeapons->transform();
    // For layer 3 the shift gives 8, and the complement sets every bit but that one. The layer
    // must stay within 0 to 31, the width of the mask.
    const std::uint32_t notSelf = ~(1u << charControl->layer);
    return Physics::Raycast(point.position(), point.forward(), kShotRange, hit, notSelf);
}

// The ray leaves out the runner's own layer: a shot never stops in the shooter.
void PlayerController::Shoot() {
    RaycastHit hit;
    // Past this test hit is filled in and WeaponsManager::Instance is not null, since Armed
    // requires it; the code below relies on both.
    if (!pointWeapons || !AimAt(hit) || !Armed()) {
        HideMuzzles();
        isShoot = false;
        return;
    }
    TargetController* target = hit.sceneObject->GetComponent<TargetController>();
    if (!target) return;
    // Set before the fire interval is checked, so the shooting pose holds between shots and not
    // just on the frames that fire.
    isShoot = true;
    const float now = Time::time();
    if (now < nextFire) return;
    nextFire = now + kFireInterval;
    if (ParticleSystem* muzzle = MuzzleOf(WeaponKind())) {
        // HideMuzzles deactivates the whole object, so it must be active again before its effect
        // plays.
        muzzle->sceneObject().SetActive(true);
        muzzle->Play();
        muzzle->SetEmissionEnabled(true);
    }
    target->TakeDamage(WeaponsManager::Instance->getDamage());
    WeaponsManager::Instance->Shoot();
    ShotFired.Raise(target->sceneObject());
}

void PlayerController::viewWeapons(bool show) {
    if (!WeaponsManager::Instance) return;
    const int kind = WeaponKind();
    // The gun model also stands for any kind below W_Guns. With show false all three are hidden.
    SetShown(Gun, show && kind <= WeaponsManager::W_Guns);
    SetShown(Rifle, show && kind == WeaponsManager::W_Rifle);
    SetShown(ShotGun, show && kind == WeaponsManager::W_Shotgun);
}

// ---- Contacts -------------------------------------------------------------------------------------

void PlayerController::OnMoverHit(const MoverHit& hit) {
    if (!gameManager) return;
    const std::string& tag = hit.Tag();
    // A repeated hit on the same block skips this branch, so each new end block starts one wait.
    if (tag == "LastGround" && hit.sceneObject != currentLastGround) {
        currentLastGround = hit.sceneObject;
        currentLastGroundControl = currentLastGround->GetComponent<LastGroundController>();
        touchDisable = true;
        StartRoutine(WaitForTouch());
        return;
    }
    const HazardKind* kind = HazardByTouchTag(tag);
    const RunnerEffect effect = kind ? kind->effect : RunnerEffect::None;
    // Tested before the deadly tags, so a slowing hazard does not end the run. The slow pace and
    // low jump last until a contact gets as far as the reset below; yCheckPos keeps its old value.
    if (effect == RunnerEffect::SlowDown) {
        movingSpeed = minMovingSpeed;
        jumpForce = minJumpForce;
        return;
    }
    if (IsDeadTag(tag)) {
        if (effect == RunnerEffect::Burn) Burn();
        if (effect == RunnerEffect::Freeze) Freeze();
        if (effect == RunnerEffect::Spikes)
            if (ThornTrapController* thorns = hit.sceneObject->GetComponent<ThornTrapController>())
                thorns->GoUp();
        GameOver(tag);
        PushPlayerAway();
        return;
    }
    movingSpeed = maxMovingSpeed;
    jumpForce = maxJumpForce;
    if (tag == "Stair") {
        RaycastHit ahead;
        // A stair takes the fall height from the first object ahead of it within 20 units, not
        // from itself. If the ray finds nothing, the earlier height stays.
        if (Physics::Raycast(hit.sceneObject->transform().position(), movingDirection, kStairRayLength,
                             ahead))
            yCheckPos = ahead.sceneObject->transform().position().y + factor;
    } else {
        yCheckPos = hit.sceneObject->transform().position().y + factor;
    }
}

void PlayerController::OnTriggerEnter(Collider& other) {
    if (!gameManager) return;
    const std::string& tag = other.Tag();
    if (IsDeadTag(tag)) {
        GameOver(tag);
        PushPlayerAway();
    }
    if (tag == "FireBall") {
        GameOver(tag);
        StartRoutine(HandlePlayerHitFireBall());
    }
    if (tag == "Weapons")
        if (const WeaponsController* pickup = other.sceneObject().GetComponent<WeaponsController>())
            if (pickup->Kind() != 0) typeWeapons = pickup->Kind();
}

bool PlayerController::IsDeadTag(const std::string& tag) const {
    return std::find(listDeadTag.begin(), listDeadTag.end(), tag) != listDeadTag.end();
}

// ---- Death ----------------------------------------------------------------------------------------

void PlayerController::GameOver(const std::string& cause) {
    // The first cause is kept: a runner that dies of "fall" and then touches a deadly object still
    // reports "fall".
    if (deathCause.empty()) deathCause = cause;
    isDead = true;
    charControl->SetEnabled(false);
    Die();
}

void PlayerController::Die() { PlayerDied.Raise(); }

void PlayerController::PushPlayerAway() {
    // A kinematic body ignores forces, so this comes before AddForce. The mover is already off by
    // then, as callers run GameOver first.
    rigid->isKinematic = false;
    const Vec3 side = movingDirection == Vec3::Forward() ? Vec3::Right() : Vec3::Forward();
    // The push goes sideways and up. Heading forward, (1, 0.7, 0) is normalised and scaled by 800
    // to about (655, 459, 0).
    rigid->AddForce(Normalize(side + Vec3::Up() * 0.7f) * kPushForce);
    anim->Play(playerDie);
}

void PlayerController::Burn() {
    SceneObject& effect =
        sceneObject().engine().Clone(*gameManager->firedParticle, transform().position(), Quat::Identity());
    effect.transform().SetEulerAngles({-90, 0, 0});
    std::vector<Renderer*> renderers;
    sceneObject().GetComponentsInChildren(renderers, false);
    for (Renderer* renderer : renderers)
        if (renderer->isActiveAndEnabled()) renderer->material().SetFloat("_Metallic", 1);
    PlayParticle(*effect.GetComponent<ParticleSystem>());
}

void PlayerController::Freeze() {
    SceneObject& effect = sceneObject().engine().Clone(*gameManager->freezingParticle, transform().position(),
                                                       Quat::Identity());
    // Parented so that the effect moves with the runner, unlike the one in Burn, which stays where
    // it was placed. The particle system is on the clone's first child here.
    effect.SetParent(&sceneObject());
    anim->SetEnabled(false);
    PlayParticle(*effect.Child(0)->GetComponent<ParticleSystem>());
}

void PlayerController::PlayParticle(ParticleSystem& particle) {
    particle.Play();
    StartRoutine(DestroyAfter(particle.sceneObject(), particle.startLifetime));
}

Routine PlayerController::DestroyAfter(SceneObject& object, float seconds) {
    // The reference is held across the wait, so nothing else may destroy the object before the
    // time is up.
    co_await Seconds{seconds};
    sceneObject().engine().Destroy(object);
}

Routine PlayerController::HandlePlayerHitFireBall() {
    anim->SetEnabled(false);
    const Vec3 startRotation = transform().eulerAngles();
    const Vec3 endRotation{90, startRotation.y, startRotation.z};
    const Vec3 startScale = transform().localScale();
    const Vec3 endScale{1, 1, 0.1f};
    for (float elapsed = 0; elapsed < kFlattenTime;) {
        elapsed += Time::deltaTime();
        // Capped so the last step lands exactly on the end pose: 0.35 seconds elapsed out of 0.3
        // gives 1, not 1.17.
        const float k = std::min(elapsed / kFlattenTime, 1.0f);
        transform().SetEulerAngles(Lerp(startRotation, endRotation, k));
        transform().SetLocalScale(Lerp(startScale, endScale, k));
        co_await NextFrame{};
    }
}

Routine PlayerController::PlayerFall(Vec3 direction, float speed) {
    // There is no exit here: the runner keeps falling for as long as the routine is run.
    for (;;) {
        transform().Translate(direction * speed * Time::deltaTime());
        co_await NextFrame{};
    }
}

// ---- Turning --------------------------------------------------------------------------------------

// The wait ends at its next step once the runner is dead, whatever killed it: a dead runner scores no
// turn and does not die a second time by passing the block.
Routine PlayerController::WaitForTouch() {
    while (!isDead) {
        const int axis = movingDirection == Vec3::Forward() ? 2 : 0;
        const float d = currentLastGround->transform().position()[axis] - transform().position()[axis];
        // Negative d means the runner is past the block's centre. Heading forward, with a block at
        // z 100 that is 10 long, the runner dies on reaching z 105. The test precedes the tap, so
        // a tap on that same frame comes too late.
        if (d < 0 && std::fabs(d) >= 0.5f * gameManager->lastGroundSize[axis]) {
            GameOver("turn");
            StartRoutine(PlayerFall(movingDirection + Vec3{0, -1, 0}, 1.5f * maxMovingSpeed));
            co_return;
        }
        // On EASY the turn happens at this check without a tap.
        if (gameManager->getStateLevel() == EASY || Input::PointerDown()) {
            Turn();
            co_return;
        }
        co_await NextFrame{};
    }
}

void PlayerController::Turn() {
    if (ScoreManager* score = ScoreManager::Instance) score->AddScore(1);
    Play(&SoundManager::turn);
    currentLastGroundControl->Change();
    // Taps mean jumps again from here on.
    touchDisable = false;
    const Vec3 block = currentLastGround->transform().position();
    // The two headings alternate, and only the coordinate along the old one snaps to the block.
    // Turning right from z 102.5 at a block at z 100 sets z to 100 and keeps x, so the runner
    // follows the block's centre line.
    if (movingDirection == Vec3::Forward()) {
        transform().SetEulerAngles(transform().eulerAngles() + Vec3{0, 90, 0});
        StartRoutine(FixZPos(block.z));
        movingDirection = Vec3::Right();
    } else {
        transform().SetEulerAngles(transform().eulerAngles() + Vec3{0, -90, 0});
        StartRoutine(FixXPos(block.x));
        movingDirection = Vec3::Forward();
    }
}

Routine PlayerController::FixXPos(float endX) {
    const Vec3 p = transform().position();
    // The lift puts the runner 1.5 units above its old height, and gravity brings it back down in
    // the following frames.
    transform().SetPosition({endX, p.y + kTurnLift, p.z});
    co_await NextFrame{};
}

Routine PlayerController::FixZPos(float endZ) {
    const Vec3 p = transform().position();
    transform().SetPosition({p.x, p.y + kTurnLift, endZ});
    co_await NextFrame{};
}

}  // namespace vorla

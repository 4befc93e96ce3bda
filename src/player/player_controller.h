// SPDX-License-Identifier: MIT
// The runner: runs by itself along its direction while the game is Playing, falls under gravity
// through its character mover, jumps on taps (once from the ground, once more in the air), waits on
// turn blocks for the turning tap, reacts to what it touches and dies in one of several looks.
#pragma once

#include <string>
#include <vector>

#include "platform/behaviour.h"
#include "platform/event.h"

namespace vorla {

class GameManager;
class CameraController;
class LastGroundController;
class CharacterMover;
class RigidBody;
class Animator;
class ParticleSystem;
struct RaycastHit;

class PlayerController : public Behaviour {
public:
    // Raised by every death step; holds a do-nothing listener from the program's start.
    static Event<> PlayerDied;
    // For tools: raised by every shot fired, with the target it hit.
    static Event<SceneObject&> ShotFired;

    static constexpr const char* EASY = "EASY";
    static constexpr const char* NORMAL = "NORMAL";
    static constexpr float kShotRange = 10.0f;
    static constexpr float kFireInterval = 0.26666668f;  // 4/15 s

    // Tuning and references, authored with the scene.
    float maxMovingSpeed = 5.0f;
    float minMovingSpeed = 1.0f;
    float maxJumpForce = 10.0f;
    float minJumpForce = 2.0f;
    float gravity = 14.0f;
    GameManager* gameManager = nullptr;
    CameraController* cameraController = nullptr;
    std::string playerDie = "Die";  // the animation state played when pushed away
    SceneObject* pointWeapons = nullptr;
    SceneObject* Gun = nullptr;
    ParticleSystem* gunParticle = nullptr;
    SceneObject* Rifle = nullptr;
    SceneObject* ShotGun = nullptr;
    // The rifle's and the shotgun's own muzzle effects; may be empty.
    ParticleSystem* rifleParticle = nullptr;
    ParticleSystem* shotgunParticle = nullptr;

    // Read-only to others.
    Vec3 movingDirection;
    float movingSpeed = 0;
    bool touchDisable = false;
    bool isDead = false;
    CharacterMover* charControl = nullptr;
    RigidBody* rigid = nullptr;
    Animator* anim = nullptr;
    SceneObject* currentLastGround = nullptr;
    LastGroundController* currentLastGroundControl = nullptr;
    std::vector<std::string> listDeadTag;
    float jumpForce = 0;
    float verticalVelocity = 0;
    float yCheckPos = 0;
    float jumpCount = 0;
    float factor = 0;
    float nextFire = 0;
    int typeWeapons = 0;
    bool isShoot = false;

    // For tools and tests: jumps taken in this run, and what killed first (the deadly tag, "FireBall",
    // "fall" for a fall off the path, "turn" for passing a turn block), empty while alive.
    int jumpsTaken = 0;
    std::string deathCause;

    void Die();
    void Shoot();
    void viewWeapons(bool show);

    void VisitReferences(const ReferenceMap& map) override;
    void OnFirstFrame() override;
    void OnFrame() override;
    void OnMoverHit(const MoverHit& hit) override;
    void OnTriggerEnter(Collider& other) override;

private:
    bool HasFallen() const;
    bool CanJump() const;
    void GroundBranch(bool tap);
    void AirBranch(bool tap);
    void TakeOff();
    bool Armed() const;
    int WeaponKind() const;
    ParticleSystem* MuzzleOf(int kind) const;
    void HideMuzzles();
    void WarmMuzzles();
    bool AimAt(RaycastHit& hit) const;
    void GameOver(const std::string& cause);
    void PushPlayerAway();
    void PlayParticle(ParticleSystem& particle);
    Routine DestroyAfter(SceneObject& object, float seconds);
    void Burn();
    void Freeze();
    void Turn();
    Routine WaitForTouch();
    Routine FixXPos(float endX);
    Routine FixZPos(float endZ);
    Routine HandlePlayerHitFireBall();
    Routine PlayerFall(Vec3 direction, float speed);
    bool IsDeadTag(const std::string& tag) const;
};

}  // namespace vorla

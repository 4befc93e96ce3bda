// SPDX-License-Identifier: MIT
#include "hazards/enemi_controller.h"

#include "flow/game_manager.h"
#include "platform/physics/character_mover.h"
#include "platform/physics/physics.h"
#include "platform/time.h"
#include "player/player_controller.h"

namespace vorla {

namespace {

// The probe rays run just above a block's position, through the bodies of the blocks ahead.
constexpr Vec3 kProbeLift{0, 0.5f, 0};

bool AlongZ(Vec3 dir) { return dir == Vec3::Forward(); }

}  // namespace

void EnemiController::VisitReferences(const ReferenceMap& map) {
    map(gameManager);
    map(playerController);
    map(currentLastGround);
    map(currentObject);
    map(charControl);
}

void EnemiController::Initial() {
    charControl = sceneObject().GetComponent<CharacterMover>();
    if (takesManagersRunner()) playerController = gameManager->playerController;
    movingDir = Vec3::Forward();
    rollingDir = Vec3::Right();
    currentLastGround = nullptr;
    currentObject = nullptr;
    StartRoutine(MoveDown());
}

// Slower than the runner's top speed while near, faster while far: it hangs about maxDistance behind.
// A direct change of position, so nothing stops it horizontally.
void EnemiController::OnFrame() {
    if (!playerController || !gameManager) return;
    const float d = Distance(transform().position(), playerController->transform().position());
    const float top = playerController->maxMovingSpeed;
    const float limit = gameManager->maxDistance;
    speed = d < limit ? 0.9f * top : d > limit ? 1.2f * top : top;
    transform().Translate(movingDir * speed * Time::deltaTime());
}

// An armed jump fires on the first frame off the ground: when it rolls off the edge before a gap.
Routine EnemiController::MoveDown() {
    for (;;) {
        const float dt = Time::deltaTime();
        if (charControl->isGrounded()) {
            verticalVelocity = -gravity * dt;
        } else if (jump) {
            verticalVelocity = jumpForce;
            jump = false;
        } else {
            verticalVelocity -= gravity * dt;
        }
        charControl->Move({0, verticalVelocity * dt, 0});
        co_await NextFrame{};
    }
}

void EnemiController::OnMoverHit(const MoverHit& hit) {
    SceneObject* block = hit.sceneObject;
    if (block->CompareTag("LastGround")) {
        if (block != currentLastGround) {
            currentLastGround = block;
            const Vec3 p = block->transform().position();
            StartRoutine(CheckAndTurn(p.z, p.x));
        }
        return;  // a turn block never starts a gap probe
    }
    if (block == currentObject) return;
    currentObject = block;

    const float length =
        block->CompareTag("SawTrap") ? gameManager->sawTrapSize.x : gameManager->groundSize.x;
    const Vec3 p = block->transform().position();
    const Vec3 origin = p + kProbeLift;
    if (Physics::Raycast(origin, movingDir, length)) return;  // the next block is there
    const bool oneBlockGap =
        Physics::Raycast(origin + movingDir * length, movingDir, gameManager->groundSize.x);
    jumpForce = oneBlockGap ? oneStepJumpForce : twoStepJumpForce;
    StartRoutine(CheckAndEnableJump(p.x, p.z));
}

// Arms the jump once the fireball reaches the line of the last block before the gap.
Routine EnemiController::CheckAndEnableJump(float blockX, float blockZ) {
    if (AlongZ(movingDir)) {
        while (transform().position().z < blockZ) co_await NextFrame{};
    } else {
        while (transform().position().x < blockX) co_await NextFrame{};
    }
    jump = true;
}

// Runs alternate between +z and +x; the snap puts the fireball exactly on the new run's line.
Routine EnemiController::CheckAndTurn(float blockZ, float blockX) {
    Transform& t = transform();
    if (AlongZ(movingDir)) {
        while (t.position().z < blockZ) co_await NextFrame{};
        if (turnsBody()) t.SetRotation(Quat::AxisAngle(Vec3::Up(), 90) * t.rotation());
        const Vec3 p = t.position();
        t.SetPosition({p.x, p.y, blockZ});
        movingDir = Vec3::Right();
        rollingDir = {0, 0, -1};
    } else {
        while (t.position().x < blockX) co_await NextFrame{};
        if (turnsBody()) t.SetRotation(Quat::AxisAngle(Vec3::Up(), -90) * t.rotation());
        const Vec3 p = t.position();
        t.SetPosition({blockX, p.y, p.z});
        movingDir = Vec3::Forward();
        rollingDir = Vec3::Right();
    }
}

// Kept for a visible roll; nothing starts it yet.
Routine EnemiController::DoRotate() {
    for (;;) {
        rollingSpeed = speed * 2 * 10;
        Transform& t = transform();
        t.RotateAround(t.position(), rollingDir, rollingSpeed * Time::deltaTime());
        co_await NextFrame{};
    }
}

}  // namespace vorla

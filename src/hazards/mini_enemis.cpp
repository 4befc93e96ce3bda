// SPDX-License-Identifier: MIT
#include "hazards/mini_enemis.h"

#include <cmath>

#include "flow/game_manager.h"
#include "platform/animation/animator.h"
#include "platform/physics/character_mover.h"
#include "platform/physics/physics.h"
#include "platform/time.h"

namespace vorla {

// Steers a small enemy towards the runner and blends its rotation with Slerp. Each frame turns the
// body first, then probes for ground, then tests the range, so the move uses this frame's heading
// and normally this frame's verdict in isGround. The animator's "Run" flag follows the same tests.
// Slerp expects unit quaternions.
Quat Slerp(Quat a, Quat b, float t) {
    float cosine = a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
    // q and -q are the same rotation; flipping b when the dot product is negative takes the
    // shorter arc.
    if (cosine < 0) {
        b = {-b.x, -b.y, -b.z, -b.w};
        cosine = -cosine;
    }
    float wa = 1 - t, wb = t;
    // Closer than this the sine nears zero and the division would blow up, so the plain linear
    // weights stay.
    if (cosine < 0.9995f) {
        const float angle = std::acos(cosine);
        const float sine = std::sin(angle);
        wa = std::sin((1 - t) * angle) / sine;
        wb = std::sin(t * angle) / sine;
    }
    return Normalize(
        Quat{wa * a.x + wb * b.x, wa * a.y + wb * b.y, wa * a.z + wb * b.z, wa * a.w + wb * b.w});
}

void MiniEnemis::VisitReferences(const ReferenceMap& map) {
    map(charControl);
    map(anim);
    map(target);
    map(gameManager);
    map(player);
    map(goundDetect);
}

// The parameter exists from the start, so the first run in play does not allocate it.
void MiniEnemis::OnCreate() {
    if (Animator* model = target ? target->GetComponent<Animator>() : nullptr) model->SetBool("Run", false);
}

void MiniEnemis::OnFirstFrame() {
    charControl = sceneObject().GetComponent<CharacterMover>();
    if (!gameManager) gameManager = GameManager::Instance;
    if (target) anim = target->GetComponent<Animator>();
    if (gameManager) player = gameManager->playerObject;
}

void MiniEnemis::OnFrame() {
    // Without a runner or a ground probe the enemy neither turns nor moves.
    if (!player || !goundDetect) return;
    FaceRunner();
    ProbeGround();
    if (Distance(player->transform().position(), transform().position()) <= kDetectRange) {
        Detect = true;
        if (isGround) {
            if (anim) anim->SetBool("Run", true);
            charControl->Move(goundDetect->transform().forward() * moveSpeed * Time::deltaTime());
        }
    } else {
        Detect = false;
        if (anim) anim->SetBool("Run", false);
    }
}

void MiniEnemis::FaceRunner() {
    Vec3 v = player->transform().position() - transform().position();
    v.y = 0;
    // Straight above or below the runner there is no heading to take, so the rotation is kept.
    if (v.x == 0 && v.z == 0) return;
    // Yaw is measured from +z: a runner towards +x gives atan2(1, 0), 90 degrees. With a share of
    // 0.1, one frame turns 9 of them.
    const Quat look = Quat::Euler({0, std::atan2(v.x, v.z) * kRadToDeg, 0});
    transform().SetRotation(Slerp(transform().rotation(), look, kTurnShare));
}

// What is neither ground nor nothing (a turn block, a trap) leaves the last verdict standing.
void MiniEnemis::ProbeGround() {
    RaycastHit hit;
    if (!Physics::Raycast(goundDetect->transform().position(), {0, -1, 0}, distanceDetect, hit)) {
        if (anim) anim->SetBool("Run", false);
        isGround = false;
    } else if (hit.collider->Tag() == "Ground") {
        isGround = true;
    }
}

}  // namespace vorla

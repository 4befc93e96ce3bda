// SPDX-License-Identifier: MIT
#include "hazards/bullet_controller.h"

#include "flow/game_manager.h"
#include "platform/render/camera.h"
#include "platform/time.h"

namespace vorla {

// Each frame moves the bullet by dir times bulletSpeed, then tests the new position, so a bullet
// reaching viewport height 1.5 goes back that same frame; without a conductor or main camera that
// step is skipped.
void BulletController::VisitReferences(const ReferenceMap& map) { map(gameManager); }

void BulletController::OnFirstFrame() { gameManager = GameManager::Instance; }

void BulletController::OnFrame() {
    if (!gameManager) return;
    transform().Translate(dir * gameManager->bulletSpeed * Time::deltaTime());
    const Camera* camera = Camera::main();
    if (camera && camera->WorldToViewportPoint(transform().position()).y >= kGoneAbove) Reset();
}

void BulletController::Reset() { gameManager->HandBack(sceneObject()); }

}  // namespace vorla

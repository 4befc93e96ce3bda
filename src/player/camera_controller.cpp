// SPDX-License-Identifier: MIT
#include "player/camera_controller.h"

#include <algorithm>
#include <cmath>

#include "flow/game_manager.h"
#include "platform/render/camera.h"
#include "platform/render/material.h"
#include "platform/time.h"
#include "player/player_controller.h"

namespace vorla {

namespace {

// The part of the view the runner must reach before the camera starts following.
constexpr float kStartViewportMaxY = 0.6f;
constexpr float kStartViewportMinX = 0.5f;

}  // namespace

void CameraController::VisitReferences(const ReferenceMap& map) {
    map(playerControl);
    map(gameManager);
    map(player);
}

void CameraController::OnFirstFrame() {
    playerControl = gameManager->playerController;
    player = gameManager->playerObject;
    ResetRockHeights();
    stop = true;
}

// The rock material is shared with the next level, so it leaves with the authored heights.
void CameraController::OnDestroy() { ResetRockHeights(); }

void CameraController::ResetRockHeights() {
    if (!rockMaterial) return;
    rockMaterial->SetFloat("_StartY", originalTopY);
    rockMaterial->SetFloat("_EndY", originalBottomY);
}

void CameraController::OnLateFrame() {
    const Vec3 runner = player->transform().position();
    if (!stopCheck) {
        const Vec3 view = Camera::main()->WorldToViewportPoint(runner);
        if (view.y <= kStartViewportMaxY && view.x >= kStartViewportMinX) {
            originalDistance = transform().position() - runner;
            stopCheck = true;
            stop = false;
        }
    }
    if (stop || playerControl->isDead) return;

    const Vec3 position = transform().position();
    const Vec3 d = position - runner;
    Vec3 target = position;
    if (d.x < originalDistance.x) target.x += cameraSpeed * Time::deltaTime();
    if (d.z < originalDistance.z) target.z += cameraSpeed * Time::deltaTime();
    transform().SetPosition(Slerp(position, target, smoothFactor));
    if (d.y > originalDistance.y) MoveDown(d.y - originalDistance.y);
}

void CameraController::MoveDown(float amount) {
    if (!isMoving) StartRoutine(Move(amount, goDownSmoothTime));
}

Routine CameraController::Move(float amount, float duration) {
    isMoving = true;
    const float startY = transform().position().y;
    const float endY = startY - amount;
    for (float elapsed = 0; elapsed < duration && !playerControl->isDead;) {
        elapsed += Time::deltaTime();
        transform().SetY(Lerp(startY, endY, Clamp01(elapsed / duration)));
        co_await NextFrame{};
    }
    isMoving = false;
}

Vec3 Slerp(Vec3 from, Vec3 to, float t) {
    t = Clamp01(t);
    // Exact at the ends, so a camera with nowhere to go does not creep by round-off.
    if (t == 0.0f || from == to) return from;
    if (t == 1.0f) return to;
    const float fromLength = Length(from);
    const float toLength = Length(to);
    if (fromLength < 1e-6f || toLength < 1e-6f) return Lerp(from, to, t);
    const Vec3 a = from / fromLength;
    const Vec3 b = to / toLength;
    const float cosAngle = Clamp(Dot(a, b), -1.0f, 1.0f);
    const float angle = std::acos(cosAngle);
    const float length = Lerp(fromLength, toLength, t);
    if (angle < 1e-4f) return Normalize(Lerp(a, b, t)) * length;

    // Opposite directions leave the plane open: turn through any axis square to the start.
    Vec3 towards = b - a * cosAngle;
    if (Length(towards) < 1e-6f) {
        towards = Cross(a, std::fabs(a.y) < 0.99f ? Vec3::Up() : Vec3::Right());
    }
    towards = Normalize(towards);
    return (a * std::cos(angle * t) + towards * std::sin(angle * t)) * length;
}

}  // namespace vorla

// SPDX-License-Identifier: MIT
// The level camera: stands still until the runner has run into the lower right of the view, then keeps
// the distance it had at that moment, moving along x and z at the runner's normal speed and sinking
// smoothly when the runner goes down. It stops when the runner dies.
#pragma once

#include <memory>

#include "platform/behaviour.h"

namespace vorla {

class PlayerController;
class GameManager;
class Material;

class CameraController : public Behaviour {
public:
    PlayerController* playerControl = nullptr;
    GameManager* gameManager = nullptr;
    std::shared_ptr<Material> rockMaterial;
    float originalTopY = -5.0f;
    float originalBottomY = -14.0f;
    bool stop = false;
    float goDownSmoothTime = 0.5f;
    Vec3 originalDistance;
    bool stopCheck = false;
    bool isMoving = false;
    SceneObject* player = nullptr;
    float smoothFactor = 0.5f;
    float cameraSpeed = 0;

    void VisitReferences(const ReferenceMap& map) override;
    void OnFirstFrame() override;
    void OnLateFrame() override;
    void OnDestroy() override;

private:
    void ResetRockHeights();
    void MoveDown(float amount);
    Routine Move(float amount, float duration);
};

// Spherical interpolation of two positions as vectors from the origin: the direction turns by the
// fraction t of the angle between them and the length goes linearly; t is clamped to 0..1.
Vec3 Slerp(Vec3 from, Vec3 to, float t);

}  // namespace vorla

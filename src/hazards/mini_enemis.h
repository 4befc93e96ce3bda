// SPDX-License-Identifier: MIT
// The small chasing enemy: every frame it turns a tenth of the way towards the runner and, while the
// runner is within 80 units and there is ground under its feet, runs forward. No gravity, no jumps:
// with nothing under its ground probe it stops at the edge of the path.
#pragma once

#include "platform/behaviour.h"

namespace vorla {

class GameManager;
class CharacterMover;
class Animator;

class MiniEnemis : public Behaviour {
public:
    float moveSpeed = 3;
    float rotationSpeed = 3;
    float distance = 15;
    bool Enabled = false;
    bool Detect = false;
    bool isGround = false;
    float gravity = 60;
    float radio = 0.45f;
    float distanceGround = 5;
    CharacterMover* charControl = nullptr;
    Animator* anim = nullptr;
    SceneObject* target = nullptr;
    GameManager* gameManager = nullptr;
    SceneObject* player = nullptr;
    SceneObject* goundDetect = nullptr;
    float distanceDetect = 5;

    static constexpr float kDetectRange = 80.0f;
    static constexpr float kTurnShare = 0.1f;  // per frame on purpose: the turn follows the frame rate

    void VisitReferences(const ReferenceMap& map) override;
    void OnCreate() override;
    void OnFirstFrame() override;
    void OnFrame() override;

private:
    void FaceRunner();
    void ProbeGround();
};

// The spherical blend of two rotations at `t`, along the shorter way.
Quat Slerp(Quat a, Quat b, float t);

}  // namespace vorla

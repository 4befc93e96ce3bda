// SPDX-License-Identifier: MIT
// The chasing fireball: rolls after the runner along the path, slower than the runner while near and
// faster while far, takes the turns at the turn blocks and jumps the gaps.
// FireBallController is the same roller with two differences: Initial keeps the authored runner, and
// CheckAndTurn does not turn the body.
#pragma once

#include "platform/behaviour.h"

namespace vorla {

class GameManager;
class PlayerController;
class CharacterMover;

class EnemiController : public Behaviour {
public:
    float oneStepJumpForce = 15;
    float twoStepJumpForce = 22;
    float gravity = 60;
    GameManager* gameManager = nullptr;
    PlayerController* playerController = nullptr;
    SceneObject* currentLastGround = nullptr;
    SceneObject* currentObject = nullptr;
    CharacterMover* charControl = nullptr;
    Vec3 movingDir;
    Vec3 rollingDir;
    float jumpForce = 0;
    float verticalVelocity = 0;
    float speed = 0;
    float rollingSpeed = 0;
    bool jump = false;

    void Initial();

    void VisitReferences(const ReferenceMap& map) override;
    void OnFrame() override;
    void OnMoverHit(const MoverHit& hit) override;

protected:
    // The two points where the rollers differ.
    virtual bool takesManagersRunner() const { return true; }
    virtual bool turnsBody() const { return true; }

private:
    Routine MoveDown();
    Routine CheckAndEnableJump(float blockX, float blockZ);
    Routine CheckAndTurn(float blockZ, float blockX);
    Routine DoRotate();
};

class FireBallController : public EnemiController {
protected:
    bool takesManagersRunner() const override { return false; }
    bool turnsBody() const override { return false; }
};

}  // namespace vorla

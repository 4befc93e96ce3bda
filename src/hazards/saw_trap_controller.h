// SPDX-License-Identifier: MIT
// A saw trap: its blade (the trap's first child) spins at 300 degrees per second and slides to and
// fro along the trap, one slide every movingTime seconds, for as long as the trap is active.
#pragma once

#include "platform/behaviour.h"

namespace vorla {

class SawTrapController : public Behaviour {
public:
    SceneObject* gear = nullptr;
    int turn = 0;
    float movingTime = 2.0f;

    static constexpr float kSpin = 300.0f;  // degrees per second

    void VisitReferences(const ReferenceMap& map) override { map(gear); }
    void OnCreate() override;
    void OnEnable() override;

private:
    Routine RotateGear();
    Routine MoveGear();
    void SetGearX(float from, float to, float elapsed);

    float authoredX_ = 0;
};

}  // namespace vorla

// SPDX-License-Identifier: MIT
// The look of a running mini enemy: while its animator's "Run" is set the model hops and rocks from
// foot to foot; standing, it keeps still.
#pragma once

#include "platform/behaviour.h"

namespace vorla {

class Animator;

class RunPose : public Behaviour {
public:
    float hopHeight = 0.12f;
    float rockDegrees = 12;
    float stepsPerSecond = 5;

    void OnFrame() override;

private:
    float phase_ = 0;
};

}  // namespace vorla

// SPDX-License-Identifier: MIT
// The score label's pop when the score grows: while its animator plays "NewScore" the label swells and
// settles back, through its transform's scale, so what lies under it grows along.
#pragma once

#include "platform/behaviour.h"

namespace vorla {

class Animator;

class ScorePop : public Behaviour {
public:
    float growth = 0.35f;  // at the top of the pop, as a share of the label's size

    void OnFirstFrame() override;
    void OnLateFrame() override;

private:
    Animator* anim_ = nullptr;
};

}  // namespace vorla

// SPDX-License-Identifier: MIT
// The main menu's stand: the chosen character turns slowly on it and breathes, so the menu looks alive.
#pragma once

#include "platform/behaviour.h"

namespace vorla {

class Turntable : public Behaviour {
public:
    float degreesPerSecond = 24;
    float breath = 0.025f;  // of the height, at the top of a breath
    float breathsPerSecond = 0.5f;

    void OnLateFrame() override;

private:
    float time_ = 0;
};

}  // namespace vorla

// SPDX-License-Identifier: MIT
#include "ui/turntable.h"

#include <cmath>

#include "platform/time.h"

namespace vorla {

// Turns age into a pose: angle and scale are recomputed each frame from the summed time_, so
// rounding in the pose doesn't build up.
void Turntable::OnLateFrame() {
    time_ += Time::deltaTime();
    transform().SetLocalEulerAngles({0, std::fmod(time_ * degreesPerSecond, 360.0f), 0});
    const float k = breath * std::sin(time_ * breathsPerSecond * 2 * kPi);
    transform().SetLocalScale({1 - k * 0.5f, 1 + k, 1 - k * 0.5f});
}

}  // namespace vorla

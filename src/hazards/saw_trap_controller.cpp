// SPDX-License-Identifier: MIT
#include "hazards/saw_trap_controller.h"

#include <algorithm>

#include "platform/time.h"

namespace vorla {

void SawTrapController::OnCreate() {
    movingTime = 2.0f;
    if (const SceneObject* blade = sceneObject().Child(0)) authoredX_ = blade->transform().localPosition().x;
}

// A reused trap starts its blade from where it was authored, not from where it stopped: from a
// blade stopped at x0 = -1 the slides would go from -1 to 0 and then from 0 to 0, and the blade
// would stand still.
void SawTrapController::OnEnable() {
    turn = -1;
    gear = sceneObject().Child(0);
    if (!gear) return;
    Vec3 local = gear->transform().localPosition();
    local.x = authoredX_;
    gear->transform().SetLocalPosition(local);
    StartRoutine(RotateGear());
    StartRoutine(MoveGear());
}

Routine SawTrapController::RotateGear() {
    for (;;) {
        Vec3 euler = gear->transform().eulerAngles();
        euler.z += static_cast<float>(turn) * kSpin * Time::deltaTime();
        gear->transform().SetEulerAngles(euler);
        co_await NextFrame{};
    }
}

void SawTrapController::SetGearX(float from, float to, float elapsed) {
    Vec3 local = gear->transform().localPosition();
    local.x = Lerp(from, to, std::min(elapsed / movingTime, 1.0f));
    gear->transform().SetLocalPosition(local);
}

Routine SawTrapController::MoveGear() {
    for (bool firstPass = true;; firstPass = false) {
        turn = -1;
        float startX = gear->transform().localPosition().x;
        const float endX = firstPass ? startX + 1 : -startX;
        for (float elapsed = 0; elapsed < movingTime;) {
            elapsed += Time::deltaTime();
            SetGearX(startX, endX, elapsed);
            co_await NextFrame{};
        }
        turn = 1;
        if (firstPass) startX = -endX;
        for (float elapsed = 0; elapsed < movingTime;) {
            elapsed += Time::deltaTime();
            SetGearX(endX, startX, elapsed);
            co_await NextFrame{};
        }
    }
}

}  // namespace vorla

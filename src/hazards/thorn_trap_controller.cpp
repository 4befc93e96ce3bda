// SPDX-License-Identifier: MIT
#include "hazards/thorn_trap_controller.h"

#include <algorithm>

#include "platform/time.h"

namespace vorla {

// Lifts the trap by kRise over kRiseTime, one step per frame, while an optional base block is held
// at its world position.
Event<ThornTrapController&> ThornTrapController::Sprung = EventWithNoOpListener<ThornTrapController&>();

void ThornTrapController::OnCreate() {
    if (base) baseLocal_ = base->transform().localPosition();
}

void ThornTrapController::OnEnable() {
    if (base) base->transform().SetLocalPosition(baseLocal_);
}

void ThornTrapController::GoUp() { StartRoutine(Up()); }

Routine ThornTrapController::Up() {
    ++springs;
    Sprung.Raise(*this);
    const Vec3 start = transform().position();
    const Vec3 end = start + Vec3{0, kRise, 0};
    const Vec3 baseAt = base ? base->transform().position() : Vec3{};
    for (float elapsed = 0; elapsed < kRiseTime;) {
        // Time advances before the move, so 0.04 s frames give fractions 0.4, 0.8 and a clamped 1,
        // ending exactly at end.
        elapsed += Time::deltaTime();
        transform().SetPosition(Lerp(start, end, std::min(elapsed / kRiseTime, 1.0f)));
        // Must follow the trap's own move, which carries a child base along.
        if (base) base->transform().SetPosition(baseAt);
        co_await NextFrame{};
    }
}

}  // namespace vorla

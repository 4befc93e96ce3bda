// SPDX-License-Identifier: MIT
#include "hazards/run_pose.h"

#include <cmath>

#include "platform/animation/animator.h"
#include "platform/time.h"

namespace vorla {

// Derives the whole pose from phase_ each frame instead of adding to the last one, so no drift
// builds up; phase_ is kept while standing.
void RunPose::OnFrame() {
    const Animator* anim = sceneObject().GetComponent<Animator>();
    if (!anim || !anim->GetBool("Run")) {
        transform().SetLocalPosition(Vec3::Zero());
        transform().SetLocalRotation(Quat::Identity());
        return;
    }
    // The height repeats every pi, so 5 steps per second give 5 hops.
    phase_ = std::fmod(phase_ + Time::deltaTime() * stepsPerSecond * kPi, 2 * kPi);
    transform().SetLocalPosition({0, hopHeight * std::fabs(std::sin(phase_)), 0});
    transform().SetLocalEulerAngles({0, 0, rockDegrees * std::cos(phase_)});
}

}  // namespace vorla

// SPDX-License-Identifier: MIT
#include "ui/score_pop.h"

#include <cmath>

#include "platform/animation/animator.h"
#include "platform/engine.h"
#include "platform/render/render_world.h"

namespace vorla {

void ScorePop::OnFirstFrame() { anim_ = sceneObject().GetComponent<Animator>(); }

void ScorePop::OnLateFrame() {
    float k = 0;
    if (anim_->IsInState("NewScore")) {
        const float t = std::fmin(anim_->normalizedTime(), 1.0f);
        // A quick swell and a softer settle; a tenth of it for a player who asked for less motion.
        k = growth * std::sin(t * kPi) * (1 - 0.4f * t);
        if (sceneObject().engine().render().settings().reducedMotion) k *= 0.1f;
    }
    transform().SetLocalScale({1 + k, 1 + k, 1});
}

}  // namespace vorla

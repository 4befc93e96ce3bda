// SPDX-License-Identifier: MIT
#include "platform/ui/ease.h"

#include "platform/math.h"

namespace vorla {

// Clamps progress to 0..1 and bends it by the chosen curve; the Out curves mirror the In curves
// through u, the progress still to go.
float EaseValue(Ease ease, float t) {
    t = Clamp01(t);
    const float u = 1 - t;
    switch (ease) {
        case Ease::Linear:
            return t;
        case Ease::InQuad:
            return t * t;
        case Ease::OutQuad:
            return 1 - u * u;
        case Ease::InOutQuad:
            // Both halves give 0.5 at the middle, so the curve has no jump there.
            return t < 0.5f ? 2 * t * t : 1 - 2 * u * u;
        case Ease::InCubic:
            return t * t * t;
        case Ease::OutCubic:
            return 1 - u * u * u;
        case Ease::InOutCubic:
            return t < 0.5f ? 4 * t * t * t : 1 - 4 * u * u * u;
        case Ease::OutBack: {
            // Overshoots by about 10 % and settles; the usual constant from Penner's easing equations.
            constexpr float c = 1.70158f;
            // At the start u is 1 and the terms cancel to 0; at the end u is 0, leaving 1.
            return 1 + (c + 1) * (-u * u * u) + c * (u * u);
        }
    }
    return t;
}

}  // namespace vorla

// SPDX-License-Identifier: MIT
// Easing curves for tweens: each maps progress 0..1 to a blend factor, 0 at the start and exactly 1
// at the end.
#pragma once

namespace vorla {

enum class Ease { Linear, InQuad, OutQuad, InOutQuad, InCubic, OutCubic, InOutCubic, OutBack };

float EaseValue(Ease ease, float t);

}  // namespace vorla

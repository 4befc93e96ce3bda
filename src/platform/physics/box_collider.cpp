// SPDX-License-Identifier: MIT
#include "platform/physics/box_collider.h"

#include <cmath>

#include "platform/scene_object.h"

namespace vorla {

WorldShape BoxCollider::WorldShapeNow() const {
    const Vec3 axes[3] = {WorldAxis(0), WorldAxis(1), WorldAxis(2)};
    Vec3 half;
    for (int i = 0; i < 3; ++i) half[i] = std::fabs(size[i]) * 0.5f * Length(WorldColumn(i));
    return WorldShape::Box(transform().TransformPoint(center), axes, half);
}

}  // namespace vorla

// SPDX-License-Identifier: MIT
#include "platform/physics/box_collider.h"

#include <cmath>

#include "platform/scene_object.h"

namespace vorla {

WorldShape BoxCollider::WorldShapeNow() const {
    // Each column's length serves both its axis and its half extent.
    const Mat4& m = transform().localToWorld();
    Vec3 axes[3];
    Vec3 half;
    for (int i = 0; i < 3; ++i) {
        const Vec3 column{m.m[4 * i], m.m[4 * i + 1], m.m[4 * i + 2]};
        const float length = Length(column);
        axes[i] = UnitAxis(column, length);
        half[i] = std::fabs(size[i]) * 0.5f * length;
    }
    return WorldShape::Box(m.TransformPoint(center), axes, half);
}

}  // namespace vorla

// SPDX-License-Identifier: MIT
#include "platform/physics/capsule_collider.h"

#include <algorithm>

#include "platform/scene_object.h"

namespace vorla {

WorldShape CapsuleCollider::WorldShapeNow() const {
    // Keeps the column index within the three axes for an out-of-range direction.
    const int along = std::clamp(direction, 0, 2);
    const float alongScale = Length(WorldColumn(along));
    const float radiusScale =
        std::max(Length(WorldColumn((along + 1) % 3)), Length(WorldColumn((along + 2) % 3)));
    const float r = radius * radiusScale;
    // Height includes the round ends, so the radius comes off: unscaled, height 2 and radius 0.5
    // leave 0.5. A height below the diameter gives zero, a sphere.
    const float halfSegment = std::max(height * alongScale * 0.5f - r, 0.0f);
    const Vec3 c = transform().TransformPoint(center);
    const Vec3 axis = WorldAxis(along) * halfSegment;
    return WorldShape::MakeCapsule(c - axis, c + axis, r);
}

}  // namespace vorla

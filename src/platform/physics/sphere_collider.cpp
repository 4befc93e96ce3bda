// SPDX-License-Identifier: MIT
#include "platform/physics/sphere_collider.h"

#include <algorithm>
#include <cmath>

#include "platform/scene_object.h"

namespace vorla {

WorldShape SphereCollider::WorldShapeNow() const {
    // The longest column, with one root: rounded roots keep the order of what they are taken of.
    const Vec3 c0 = WorldColumn(0), c1 = WorldColumn(1), c2 = WorldColumn(2);
    const float scale = std::sqrt(std::max({Dot(c0, c0), Dot(c1, c1), Dot(c2, c2)}));
    const Vec3 c = transform().TransformPoint(center);
    return WorldShape::MakeCapsule(c, c, radius * scale);
}

}  // namespace vorla

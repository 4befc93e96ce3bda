// SPDX-License-Identifier: MIT
#include "platform/physics/sphere_collider.h"

#include <algorithm>

#include "platform/scene_object.h"

namespace vorla {

WorldShape SphereCollider::WorldShapeNow() const {
    const float scale = std::max({Length(WorldColumn(0)), Length(WorldColumn(1)), Length(WorldColumn(2))});
    const Vec3 c = transform().TransformPoint(center);
    return WorldShape::MakeCapsule(c, c, radius * scale);
}

}  // namespace vorla

// SPDX-License-Identifier: MIT
#include "platform/physics/character_mover.h"

#include <algorithm>
#include <cmath>

#include "platform/physics/physics_world.h"
#include "platform/scene_object.h"

namespace vorla {

void CharacterMover::Move(Vec3 displacement) {
    if (!isActiveAndEnabled() || !world()) return;
    world()->MoveMover(*this, displacement);
}

WorldShape CharacterMover::WorldShapeNow() const {
    // Stays upright whatever the object's rotation: a runner turning or tumbling keeps its feet down.
    const Vec3 s = transform().lossyScale();
    const float r = radius * std::max(std::fabs(s.x), std::fabs(s.z));
    const float halfSegment = std::max(height * std::fabs(s.y) * 0.5f - r, 0.0f);
    const Vec3 c = transform().TransformPoint(center);
    return WorldShape::MakeCapsule(c - Vec3{0, halfSegment, 0}, c + Vec3{0, halfSegment, 0}, r);
}

}  // namespace vorla

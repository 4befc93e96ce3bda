// SPDX-License-Identifier: MIT
#include "platform/physics/collider.h"

#include <cmath>

#include "platform/engine.h"
#include "platform/physics/physics_world.h"

namespace vorla {

// Ties a collider's life to the physics world, which sets world_ on registering and clears it on
// unregistering, and reads world axes off the object's matrix.
void Collider::OnAttach() { sceneObject().engine().physics().Register(*this); }

void Collider::OnDetach() {
    if (world_) world_->Unregister(*this);
}

void Collider::OnActiveChanged(bool active) {
    if (!world_) return;
    if (active)
        world_->Activate(*this);
    else
        world_->Deactivate(*this);
}

Vec3 Collider::WorldColumn(int i) const {
    const Mat4& m = transform().localToWorld();
    // Columns lie four floats apart: i = 2 reads m[8] to m[10].
    return {m.m[4 * i], m.m[4 * i + 1], m.m[4 * i + 2]};
}

Vec3 Collider::WorldAxis(int i) const {
    const Vec3 column = WorldColumn(i);
    return UnitAxis(column, Length(column));
}

Vec3 Collider::UnitAxis(Vec3 column, float length) {
    // As Normalize does it.
    Vec3 a = length > 1e-12f ? column / length : Vec3{};
    for (int k = 0; k < 3; ++k) {
        // A quarter turn's 4e-8 becomes exactly 0 and 0.9999999 becomes 1; a zero column stays
        // zero.
        if (std::fabs(a[k]) < 1e-6f) a[k] = 0;
        if (std::fabs(a[k]) > 1 - 1e-6f) a[k] = a[k] > 0 ? 1.0f : -1.0f;
    }
    return a;
}

}  // namespace vorla

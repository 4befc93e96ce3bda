// SPDX-License-Identifier: MIT
#include "platform/physics/physics.h"

#include "platform/engine.h"

namespace vorla {

// Forwards to the current engine's physics world, which leaves `out` untouched on a miss; the
// short form discards the hit and tests every layer.
bool Physics::Raycast(Vec3 origin, Vec3 direction, float length, RaycastHit& out, std::uint32_t layerMask) {
    return Engine::Current().physics().Raycast(origin, direction, length, out, layerMask);
}

bool Physics::Raycast(Vec3 origin, Vec3 direction, float length) {
    RaycastHit ignored;
    return Raycast(origin, direction, length, ignored);
}

}  // namespace vorla

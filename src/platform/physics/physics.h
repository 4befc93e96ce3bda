// SPDX-License-Identifier: MIT
// Physics queries for game code, on the engine of this program.
#pragma once

#include <cstdint>

#include "platform/physics/physics_world.h"

namespace vorla {

class Physics {
public:
    static bool Raycast(Vec3 origin, Vec3 direction, float length, RaycastHit& out,
                        std::uint32_t layerMask = Collider::kAllLayers);
    // Whether anything solid is met, when the details do not matter.
    static bool Raycast(Vec3 origin, Vec3 direction, float length);
};

}  // namespace vorla

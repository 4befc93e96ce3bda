// SPDX-License-Identifier: MIT
// A capsule collider: a cylinder with round ends along one of the object's own axes.
#pragma once

#include "platform/physics/collider.h"

namespace vorla {

class CapsuleCollider : public Collider {
public:
    float radius = 0.5f;
    float height = 2.0f;  // end to end, round ends included
    int direction = 1;    // 0 = x, 1 = y, 2 = z, in the object's own space

    WorldShape WorldShapeNow() const override;
};

}  // namespace vorla

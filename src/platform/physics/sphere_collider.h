// SPDX-License-Identifier: MIT
// A sphere collider: coins, balls. Under a non-uniform scale it takes the largest axis.
#pragma once

#include "platform/physics/collider.h"

namespace vorla {

class SphereCollider : public Collider {
public:
    float radius = 0.5f;

    WorldShape WorldShapeNow() const override;
};

}  // namespace vorla

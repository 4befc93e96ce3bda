// SPDX-License-Identifier: MIT
// A box collider: the path blocks, traps, obstacles and most trigger volumes. Turned boxes (quarter
// turns of blocks, a spinning blade) are exact oriented boxes.
#pragma once

#include "platform/physics/collider.h"

namespace vorla {

class BoxCollider : public Collider {
public:
    Vec3 size = Vec3::One();  // in the object's own space

    WorldShape WorldShapeNow() const override;
};

}  // namespace vorla

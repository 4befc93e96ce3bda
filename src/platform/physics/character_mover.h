// SPDX-License-Identifier: MIT
// A character mover: an upright capsule that moves only when told, by a displacement. It slides along
// solid colliders and stops against them, knows whether its last move ended on ground, and reports
// every collider it touched during a move to the behaviours of its own object, before Move returns:
// those it ran into, then those it rested on at the start (within a hundredth of a unit), however the
// move went. Each collider is reported once per move.
//
// Its object's position may also be set directly (a runner advancing along the path); the next move
// starts from there and first pushes the capsule out of whatever it was put into, reporting that too.
// Switched off, it neither moves nor reports. For everyone else it is a solid capsule collider.
#pragma once

#include <string>

#include "platform/physics/collider.h"

namespace vorla {

class SceneObject;

struct MoverHit {
    Collider* collider = nullptr;
    SceneObject* sceneObject = nullptr;
    Vec3 point;            // on the collider's surface
    Vec3 normal;           // out of the collider, towards the mover
    Vec3 moveDirection;    // of the displacement asked for (unit length, or zero)
    float moveLength = 0;  // how far the mover had travelled in this move when it touched; 0 when resting

    const std::string& Tag() const { return collider->Tag(); }
};

class CharacterMover : public Collider {
public:
    CharacterMover() { alwaysSolid_ = true; }
    CharacterMover(const CharacterMover& o) : Collider(o), radius(o.radius), height(o.height) {}

    float radius = 0.5f;
    float height = 2.0f;  // end to end; `center` (from Collider) places it on the object

    void Move(Vec3 displacement);
    // The last move touched something beneath the capsule.
    bool isGrounded() const { return grounded_; }

    WorldShape WorldShapeNow() const override;

private:
    friend class PhysicsWorld;

    bool grounded_ = false;
};

}  // namespace vorla

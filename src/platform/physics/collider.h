// SPDX-License-Identifier: MIT
// A collider: the shape a scene object has for physics. A solid collider stops character movers, rays
// and rigid bodies; a trigger blocks nothing and reports overlaps to both objects' behaviours. A
// collider takes part only while it is enabled and its object is active, so switching it off
// (SetEnabled(false)) removes it from every query at once.
//
// The shape follows the object's world transform (scale included). Shape fields are read when the
// collider first takes part after going live and again whenever its object moves.
#pragma once

#include <cstdint>

#include "platform/component.h"
#include "platform/math.h"
#include "platform/physics/shapes.h"

namespace vorla {

class PhysicsWorld;

class Collider : public Component {
public:
    static constexpr std::uint32_t kAllLayers = 0xffffffffu;

    Collider() = default;
    Collider(const Collider& o)
        : Component(o),
          isTrigger(o.isTrigger),
          center(o.center),
          layer(o.layer),
          layerMask(o.layerMask),
          alwaysSolid_(o.alwaysSolid_) {}

    bool isTrigger = false;
    Vec3 center;                           // in the object's own space
    std::uint32_t layer = 0;               // 0 to 31
    std::uint32_t layerMask = kAllLayers;  // the layers this collider meets

    // Order in which colliders joined the physics world; 0 while not live. Reports are ordered by it.
    std::uint32_t id() const { return id_; }
    // Both colliders' masks admit the other's layer.
    bool Meets(const Collider& o) const {
        return ((layerMask >> (o.layer & 31)) & 1u) && ((o.layerMask >> (layer & 31)) & 1u);
    }
    // A character mover is always solid, whatever isTrigger says.
    bool blocksNothing() const { return isTrigger && !alwaysSolid_; }

    // The shape in world space for the object's current transform.
    virtual WorldShape WorldShapeNow() const = 0;
    Aabb bounds() const { return BoundsOf(WorldShapeNow()); }

protected:
    void OnAttach() override;
    void OnDetach() override;
    void OnActiveChanged(bool active) override;

    // Column i of the object's local-to-world matrix: axis i scaled by the world scale.
    Vec3 WorldColumn(int i) const;
    // That axis of unit length, with the tiny round-off of quarter turns removed so turned boxes keep
    // exact bounds.
    Vec3 WorldAxis(int i) const;
    // The same for a column whose length is known.
    static Vec3 UnitAxis(Vec3 column, float length);

    PhysicsWorld* world() const { return world_; }

    bool alwaysSolid_ = false;

private:
    friend class PhysicsWorld;

    PhysicsWorld* world_ = nullptr;
    std::uint32_t id_ = 0;
    int proxy_ = -1;
};

}  // namespace vorla

// SPDX-License-Identifier: MIT
// A rigid body: lets physics move its object. While kinematic it is left alone (the game moves the
// object); otherwise each physics step applies gravity, moves the object by its velocity, stops it
// against solid colliders with a bounce and friction, and turns it by its spin.
//
// Its shape is the object's character mover capsule, turned with the object (the mover may be switched
// off: a pushed-away runner keeps its body), or else the object's first solid collider; a box is
// treated as the capsule along its longest side.
#pragma once

#include <cstdint>

#include "platform/component.h"
#include "platform/math.h"
#include "platform/physics/shapes.h"

namespace vorla {

class PhysicsWorld;

class RigidBody : public Component {
public:
    // Forces are sized for this step: AddForce gives force x this time at once.
    static constexpr float kForceStep = 0.02f;

    RigidBody() = default;
    RigidBody(const RigidBody& o)
        : Component(o),
          isKinematic(o.isKinematic),
          mass(o.mass),
          useGravity(o.useGravity),
          velocity(o.velocity),
          angularVelocity(o.angularVelocity) {}

    bool isKinematic = false;
    float mass = 1.0f;
    bool useGravity = true;
    Vec3 velocity;         // units per second
    Vec3 angularVelocity;  // radians per second, about the world axes

    // An impulse of force x kForceStep; ignored while kinematic.
    void AddForce(Vec3 force);

    std::uint32_t id() const { return id_; }

protected:
    void OnAttach() override;
    void OnDetach() override;
    void OnActiveChanged(bool active) override;

private:
    friend class PhysicsWorld;

    Capsule BodyCapsule() const;
    void Step(PhysicsWorld& world, float dt);
    void Respond(Vec3 point, Vec3 normal, Vec3 centre, float invInertia);

    PhysicsWorld* world_ = nullptr;
    std::uint32_t id_ = 0;
};

}  // namespace vorla

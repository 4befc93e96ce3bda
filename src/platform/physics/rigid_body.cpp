// SPDX-License-Identifier: MIT
#include "platform/physics/rigid_body.h"

#include <algorithm>
#include <cmath>

#include "platform/engine.h"
#include "platform/physics/capsule_slide.h"
#include "platform/physics/character_mover.h"
#include "platform/physics/physics_world.h"
#include "platform/scene_object.h"

namespace vorla {

namespace {

// Share of the approach speed given back as bounce: an impact at 3 units per second leaves at 0.6,
// while one at 1.5 is under kBounceSpeed and just stops.
constexpr float kRestitution = 0.2f;
constexpr float kBounceSpeed = 2.0f;  // slower impacts do not bounce, so bodies come to rest
constexpr float kFriction = 0.5f;
constexpr float kRollingDrag = 2.0f;  // per second, while touching: a lying body stops rolling
constexpr float kRestSpeed = 0.05f;

// Shrinks the longest half extent by the radius so that the round ends finish level with the box's
// end faces. Half extents (2, 0.5, 1) give radius 0.5 and segment ends 1.5 either side of the
// centre. A cube becomes a sphere.
Capsule CapsuleOfBox(const WorldShape& box) {
    int longest = 0;
    for (int i = 1; i < 3; ++i)
        if (box.half[i] > box.half[longest]) longest = i;
    const float r = std::min(box.half[(longest + 1) % 3], box.half[(longest + 2) % 3]);
    const Vec3 along = box.axis[longest] * std::max(box.half[longest] - r, 0.0f);
    return {box.center - along, box.center + along, r};
}

}  // namespace

void RigidBody::AddForce(Vec3 force) {
    // The negated test turns away NaN as well as zero and negative masses, so the division below
    // is sound. With mass 1, a force of 50 adds 1 unit per second.
    if (isKinematic || !(mass > 0)) return;
    velocity += force * (kForceStep / mass);
}

void RigidBody::OnAttach() {
    world_ = &sceneObject().engine().physics();
    id_ = world_->NextId();
}

void RigidBody::OnDetach() {
    // The body must leave the world's list before the pointer goes.
    if (world_) world_->RemoveBody(*this);
    world_ = nullptr;
}

void RigidBody::OnActiveChanged(bool active) {
    // Without a world, before attaching or after detaching, there is no list to join or leave.
    if (!world_) return;
    if (active)
        world_->AddBody(*this);
    else
        world_->RemoveBody(*this);
}

// Tries the mover, then the first enabled blocking collider in component order, then a bare point
// at the object's position. The mover's height includes its round ends: height 2 and radius 0.5 at
// scale 1 leave a half segment of 0.5.
Capsule RigidBody::BodyCapsule() const {
    const Transform& t = transform();
    if (const auto* mover = sceneObject().GetComponent<CharacterMover>()) {
        const Vec3 s = t.lossyScale();
        const float r = mover->radius * std::max(std::fabs(s.x), std::fabs(s.z));
        const float half = std::max(mover->height * std::fabs(s.y) * 0.5f - r, 0.0f);
        const Vec3 c = t.TransformPoint(mover->center);
        const Vec3 up = t.rotation().Rotate(Vec3::Up()) * half;
        return {c - up, c + up, r};
    }
    for (const auto& component : sceneObject().components()) {
        const auto* collider = dynamic_cast<const Collider*>(component.get());
        if (!collider || collider->blocksNothing() || !collider->enabled()) continue;
        const WorldShape shape = collider->WorldShapeNow();
        return shape.kind == WorldShape::Kind::Box ? CapsuleOfBox(shape) : shape.capsule;
    }
    const Vec3 p = t.position();
    return {p, p, 0};
}

void RigidBody::Step(PhysicsWorld& world, float dt) {
    if (dt <= 0 || !(mass > 0)) return;
    if (useGravity) velocity += world.gravity() * dt;

    // Must come before GatherSolids, or the body could slide against solids where they used to be.
    // Its own subtree may stay out of date, as it is not an obstacle to itself.
    world.RefreshSolids(&sceneObject());
    const Capsule start = BodyCapsule();
    const Vec3 move = velocity * dt;
    const Aabb region = SweptBounds(start, move).Expanded(kSkin + 0.05f);
    world.GatherSolids(region, sceneObject(), nullptr, world.candidates_);
    world.contacts_.clear();
    const Vec3 shift = SlideCapsule(start, move, world.candidates_, world.contacts_);
    const Vec3 centre = start.Middle() + shift;
    const float length = Length(start.b - start.a) + 2 * start.radius;
    // A solid sphere's term plus a rod's, used as one number for every axis. The floor keeps the
    // inverse finite for a point body.
    const float inertia =
        mass * std::max(0.4f * start.radius * start.radius + length * length / 12.0f, 1e-4f);
    // Contacts are answered in turn, each seeing the velocities the one before left behind.
    for (const SlideContact& c : world.contacts_) Respond(c.point, c.normal, centre, 1.0f / inertia);
    if (!world.contacts_.empty()) {
        angularVelocity *= std::max(0.0f, 1.0f - kRollingDrag * dt);
        if (Length(velocity) < kRestSpeed && Length(angularVelocity) < kRestSpeed) {
            velocity = {};
            angularVelocity = {};
        }
    }

    Transform& t = transform();
    Vec3 position = t.position() + shift;
    const float spin = Length(angularVelocity);
    if (spin > 0) {
        // Turn about the centre of the body, not the object's pivot.
        const Quat turn = Quat::AxisAngle(angularVelocity / spin, spin * dt * kRadToDeg);
        // The centre has already moved by shift, so only the pivot's offset from it is turned.
        position = centre + turn.Rotate(position - centre);
        t.SetRotation(Normalize(turn * t.rotation()));
    }
    // A body that neither moved nor turned leaves its transform alone, so resting bodies add
    // nothing to the next refresh.
    if (shift != Vec3{} || spin > 0) t.SetPosition(position);
}

// An impulse at the contact stops the approach (with a little bounce for hard impacts), then friction
// slows the sliding of the contact point, which is what sets a landing body tumbling.
void RigidBody::Respond(Vec3 point, Vec3 normal, Vec3 centre, float invInertia) {
    const float invMass = 1.0f / mass;
    const Vec3 r = point - centre;

    const Vec3 contactVelocity = velocity + Cross(angularVelocity, r);
    const float approach = Dot(contactVelocity, normal);
    // A contact already parting needs no impulse; going on would pull the body back to the
    // surface.
    if (approach >= 0) return;
    const float bounce = -approach > kBounceSpeed ? kRestitution : 0.0f;
    const Vec3 rn = Cross(r, normal);
    // The denominator is how much a unit impulse changes the contact's normal speed, through both
    // movement and spin.
    const float jn = -(1 + bounce) * approach / (invMass + invInertia * Dot(rn, rn));
    velocity += normal * (jn * invMass);
    angularVelocity += rn * (jn * invInertia);

    // Measured again because the normal impulse may have changed the spin, and with it the
    // sliding.
    const Vec3 after = velocity + Cross(angularVelocity, r);
    const Vec3 slide = after - normal * Dot(after, normal);
    const float slideSpeed = Length(slide);
    if (slideSpeed < 1e-6f) return;
    const Vec3 tangent = slide / slideSpeed;
    const Vec3 rt = Cross(r, tangent);
    // Friction takes the impulse that would just stop the sliding, but at most half the normal
    // one: jn of 3.6 caps it at 1.8. It can therefore never reverse the slide.
    const float jt = std::min(slideSpeed / (invMass + invInertia * Dot(rt, rt)), kFriction * jn);
    velocity -= tangent * (jt * invMass);
    angularVelocity -= rt * (jt * invInertia);
}

}  // namespace vorla

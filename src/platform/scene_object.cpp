// SPDX-License-Identifier: MIT
#include "platform/scene_object.h"

#include <algorithm>

#include "platform/engine.h"

namespace vorla {

// ---- Transform -----------------------------------------------------------------------------------

void Transform::MarkDirty() {
    // Bumped on every call, even when already dirty, so two moves with no read between them count
    // twice here; children already dirty are skipped below.
    ++version_;
    ++owner_->engine_->transformChanges_;
    // A negative slot means there is nothing to queue; the flag keeps a slot from being queued
    // twice before it is drained.
    if (physicsSlot_ >= 0 && !physicsQueued_) {
        physicsQueued_ = true;
        owner_->engine_->physicsMoves_.push_back(physicsSlot_);
    }
    dirty_ = true;
    // A dirty node's descendants are dirty too, and their physics slots queued (reading a pose is what
    // cleans it, and draining a slot reads it), so the walk stops at them: a runner moved several times
    // in a frame walks its limbs once.
    for (SceneObject* child : owner_->children_)
        if (!child->transform_.dirty_) child->transform_.MarkDirty();
}

// Recomputes the world pose on demand, ancestors first. A clean node therefore has clean
// ancestors, which is what lets MarkDirty stop at dirty children.
void Transform::Refresh() const {
    if (!dirty_) return;
    if (const SceneObject* p = owner_->parent_) {
        const Transform& pt = p->transform_;
        pt.Refresh();
        worldRotation_ = pt.worldRotation_ * localRotation_;
        worldScale_ = Scale(pt.worldScale_, localScale_);
        // The parent's matrix brings in its scale and rotation: an unrotated parent at x = 10 with
        // scale 2 puts local x = 1 at world x = 12.
        worldPosition_ = pt.matrix_.TransformPoint(localPosition_);
    } else {
        worldRotation_ = localRotation_;
        worldScale_ = localScale_;
        worldPosition_ = localPosition_;
    }
    matrix_ = Mat4::Trs(worldPosition_, worldRotation_, worldScale_);
    dirty_ = false;
}

Vec3 Transform::position() const {
    Refresh();
    return worldPosition_;
}

Quat Transform::rotation() const {
    Refresh();
    return worldRotation_;
}

Vec3 Transform::lossyScale() const {
    Refresh();
    return worldScale_;
}

const Mat4& Transform::localToWorld() const {
    Refresh();
    return matrix_;
}

Vec3 Transform::InverseTransformPoint(Vec3 world) const {
    return localToWorld().InverseAffine().TransformPoint(world);
}

void Transform::SetPosition(Vec3 p) {
    if (const SceneObject* parent = owner_->parent_)
        localPosition_ = parent->transform_.InverseTransformPoint(p);
    else
        localPosition_ = p;
    MarkDirty();
}

void Transform::SetRotation(Quat q) {
    // The conjugate of a unit quaternion is its inverse, so this takes the parent's turn off the
    // left: under a parent turned 90 degrees, a world turn of 120 about the same axis is stored as
    // 30.
    if (const SceneObject* parent = owner_->parent_)
        localRotation_ = Normalize(parent->transform_.rotation().Conjugate() * q);
    else
        localRotation_ = q;
    MarkDirty();
}

// The edit is made in world space, so under a rotated parent more than one local coordinate can
// change.
void Transform::SetX(float x) {
    Vec3 p = position();
    p.x = x;
    SetPosition(p);
}

void Transform::SetY(float y) {
    Vec3 p = position();
    p.y = y;
    SetPosition(p);
}

void Transform::SetZ(float z) {
    Vec3 p = position();
    p.z = z;
    SetPosition(p);
}

void Transform::RotateAround(Vec3 point, Vec3 axis, float degrees) {
    const Quat q = Quat::AxisAngle(axis, degrees);
    // Swings the offset from the pivot: turned 180 degrees about y, an offset of (2, 0, 0) becomes
    // (-2, 0, 0).
    const Vec3 p = point + q.Rotate(position() - point);
    // Multiplying on the left turns about the world axis; RotateBy multiplies on the right for the
    // object's own frame.
    SetRotation(Normalize(q * rotation()));
    SetPosition(p);
}

void Transform::SetLocalPosition(Vec3 p) {
    localPosition_ = p;
    MarkDirty();
}

void Transform::SetLocalRotation(Quat q) {
    localRotation_ = q;
    MarkDirty();
}

void Transform::SetLocalScale(Vec3 s) {
    localScale_ = s;
    MarkDirty();
}

// ---- SceneObject ---------------------------------------------------------------------------------

SceneObject::SceneObject(Engine& engine, std::string name, std::uint32_t id, bool isTemplate)
    : engine_(&engine), name_(std::move(name)), id_(id), isTemplate_(isTemplate) {}

SceneObject::~SceneObject() = default;

SceneObject* SceneObject::FindChild(const std::string& name) const {
    for (SceneObject* c : children_)
        if (c->name_ == name) return c;
    return nullptr;
}

bool SceneObject::listensForVisibility() const {
    for (const auto& c : components_)
        if (c->listensForVisibility()) return true;
    return false;
}

void SceneObject::Attach(std::unique_ptr<Component> c) {
    c->SetOwner(*this);
    Component* raw = c.get();
    components_.push_back(std::move(c));
    engine_->ComponentAdded(*this, *raw);
}

void SceneObject::SetActive(bool active) {
    if (destroyed_ || activeSelf_ == active) return;
    activeSelf_ = active;
    engine_->SyncActive(*this);
}

void SceneObject::SetParent(SceneObject* parent, bool keepWorld) {
    if (parent == parent_ || parent == this || destroyed_) return;
    // Read while the old parent is still linked, since these getters resolve through parent_.
    const Vec3 pos = transform_.position();
    const Quat rot = transform_.rotation();
    const Vec3 scale = transform_.lossyScale();
    if (parent_) {
        auto& siblings = parent_->children_;
        siblings.erase(std::find(siblings.begin(), siblings.end(), this));
    }
    parent_ = parent;
    if (parent_) parent_->children_.push_back(this);
    if (keepWorld) {
        if (parent_) {
            const Transform& pt = parent_->transform_;
            const Vec3 ps = pt.lossyScale();
            transform_.localPosition_ = pt.InverseTransformPoint(pos);
            transform_.localRotation_ = Normalize(pt.rotation().Conjugate() * rot);
            // World scale 6 under a parent scale of 2 is stored as 3; a zero parent axis gives 0
            // instead of dividing by zero.
            transform_.localScale_ = {ps.x != 0 ? scale.x / ps.x : 0, ps.y != 0 ? scale.y / ps.y : 0,
                                      ps.z != 0 ? scale.z / ps.z : 0};
        } else {
            transform_.localPosition_ = pos;
            transform_.localRotation_ = rot;
            transform_.localScale_ = scale;
        }
    }
    // The local fields were written directly, so this one call covers them all. It is needed
    // without keepWorld too, as the same local values can now give another world pose.
    transform_.MarkDirty();
    if (!isTemplate_) engine_->SyncActive(*this);
}

// Sets this object before its children, which read their parent's new value, so changed lists
// parents ahead of their children.
void SceneObject::RefreshActive(std::vector<SceneObject*>& changed) {
    const bool now = activeSelf_ && !destroyed_ && (parent_ ? parent_->activeInHierarchy_ : true);
    if (now != activeInHierarchy_) {
        activeInHierarchy_ = now;
        changed.push_back(this);
    }
    for (SceneObject* c : children_) c->RefreshActive(changed);
}

}  // namespace vorla

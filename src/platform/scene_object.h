// SPDX-License-Identifier: MIT
// Scene objects and their transforms.
//
// A scene object has a name, a tag, an active flag, a parent and children, a transform and components.
// It is active in the hierarchy when it and all its parents are active. Templates are scene objects
// kept outside the live world: they never get callbacks and are only cloned.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/component.h"
#include "platform/math.h"

namespace vorla {

class Engine;
class Behaviour;

class Transform {
public:
    // World space.
    Vec3 position() const;
    void SetPosition(Vec3 p);
    Quat rotation() const;
    void SetRotation(Quat q);
    Vec3 eulerAngles() const { return rotation().EulerAngles(); }
    void SetEulerAngles(Vec3 degrees) { SetRotation(Quat::Euler(degrees)); }
    // Product of the scales down the chain (exact without skew, which the game never makes).
    Vec3 lossyScale() const;

    void SetX(float x);
    void SetY(float y);
    void SetZ(float z);
    void Translate(Vec3 worldDelta) { SetPosition(position() + worldDelta); }
    // Turns by Euler angles, or by a turn made of them, in the object's own frame.
    void Rotate(Vec3 degrees) { RotateBy(Quat::Euler(degrees)); }
    void RotateBy(Quat turn) { SetLocalRotation(localRotation_ * turn); }
    // Turns about a world axis through a world point.
    void RotateAround(Vec3 point, Vec3 axis, float degrees);

    Vec3 forward() const { return rotation().Rotate(Vec3::Forward()); }
    Vec3 right() const { return rotation().Rotate(Vec3::Right()); }
    Vec3 up() const { return rotation().Rotate(Vec3::Up()); }

    // Parent space.
    Vec3 localPosition() const { return localPosition_; }
    void SetLocalPosition(Vec3 p);
    Quat localRotation() const { return localRotation_; }
    void SetLocalRotation(Quat q);
    Vec3 localEulerAngles() const { return localRotation_.EulerAngles(); }
    void SetLocalEulerAngles(Vec3 degrees) { SetLocalRotation(Quat::Euler(degrees)); }
    Vec3 localScale() const { return localScale_; }
    void SetLocalScale(Vec3 s);

    const Mat4& localToWorld() const;
    Vec3 TransformPoint(Vec3 local) const { return localToWorld().TransformPoint(local); }
    Vec3 InverseTransformPoint(Vec3 world) const;

    // Grows each time the world transform changes after it was last read, the parent's included;
    // others poll it. Polling reads the pose, so the next change shows.
    std::uint32_t version() const {
        Refresh();
        return version_;
    }

private:
    friend class SceneObject;
    friend class Engine;
    friend class PhysicsWorld;
    explicit Transform(SceneObject& owner) : owner_(&owner) {}
    void MarkDirty();
    void Refresh() const;

    SceneObject* owner_;
    Vec3 localPosition_;
    Quat localRotation_;
    Vec3 localScale_ = Vec3::One();

    mutable bool dirty_ = true;
    mutable Vec3 worldPosition_;
    mutable Quat worldRotation_;
    mutable Vec3 worldScale_ = Vec3::One();
    mutable Mat4 matrix_;
    std::uint32_t version_ = 0;
    // While a live collider is on it: the physics world's slot for this transform. The first change of
    // world pose since the world last drained the engine's physics moves queues the slot there, once.
    int physicsSlot_ = -1;
    bool physicsQueued_ = false;
};

class SceneObject {
public:
    SceneObject(const SceneObject&) = delete;
    SceneObject& operator=(const SceneObject&) = delete;
    ~SceneObject();

    const std::string& name() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }
    const std::string& tag() const { return tag_; }
    void SetTag(std::string tag) { tag_ = std::move(tag); }
    bool CompareTag(const std::string& tag) const { return tag_ == tag; }
    // A number unique among all objects the engine made, in order of creation.
    std::uint32_t id() const { return id_; }

    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const { return activeInHierarchy_; }
    void SetActive(bool active);

    bool isTemplate() const { return isTemplate_; }
    bool destroyed() const { return destroyed_; }

    Transform& transform() { return transform_; }
    const Transform& transform() const { return transform_; }

    SceneObject* parent() const { return parent_; }
    const std::vector<SceneObject*>& children() const { return children_; }
    SceneObject* Child(std::size_t i) const { return i < children_.size() ? children_[i] : nullptr; }
    SceneObject* FindChild(const std::string& name) const;
    // Moves under a new parent (or to the root with nullptr), by default keeping the world pose.
    void SetParent(SceneObject* parent, bool keepWorld = true);

    Engine& engine() const { return *engine_; }

    template <class T, class... A>
    T& AddComponent(A&&... args) {
        auto c = std::make_unique<T>(std::forward<A>(args)...);
        c->listensForVisibility_ = kListensForVisibility<T>;
        c->hasFrameStep_ = kHasFrameStep<T>;
        c->hasLateFrameStep_ = kHasLateFrameStep<T>;
        c->cloner_ = [](const Component& from) -> std::unique_ptr<Component> {
            return std::make_unique<T>(static_cast<const T&>(from));
        };
        T& ref = *c;
        Attach(std::move(c));
        return ref;
    }
    template <class T>
    T* GetComponent() const {
        for (const auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get())) return t;
        return nullptr;
    }
    // This object first, then its descendants depth first.
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const {
        if (!includeInactive && !activeInHierarchy_ && !isTemplate_) return nullptr;
        if (T* t = GetComponent<T>()) return t;
        for (SceneObject* child : children_)
            if (T* t = child->GetComponentInChildren<T>(includeInactive)) return t;
        return nullptr;
    }
    template <class T>
    void GetComponentsInChildren(std::vector<T*>& out, bool includeInactive = true) const {
        if (!includeInactive && !activeInHierarchy_ && !isTemplate_) return;
        for (const auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
        for (SceneObject* child : children_) child->GetComponentsInChildren(out, includeInactive);
    }
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }
    // Some component of this object hears OnBecameVisible.
    bool listensForVisibility() const;

private:
    friend class Engine;
    friend class Transform;
    friend class Component;
    SceneObject(Engine& engine, std::string name, std::uint32_t id, bool isTemplate);

    void Attach(std::unique_ptr<Component> c);
    // Recomputes activeInHierarchy down the subtree and collects the objects whose value changed.
    void RefreshActive(std::vector<SceneObject*>& changed);

    Engine* engine_;
    std::string name_;
    std::string tag_ = "Untagged";
    std::uint32_t id_;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = false;
    bool isTemplate_;
    bool destroyed_ = false;
    bool live_ = false;  // attached to the live world; components got OnAttach
    SceneObject* parent_ = nullptr;
    std::vector<SceneObject*> children_;
    std::vector<std::unique_ptr<Component>> components_;
    Transform transform_{*this};
};

}  // namespace vorla

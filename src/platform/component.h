// SPDX-License-Identifier: MIT
// A piece attached to a scene object: a behaviour, a collider, a renderer, a UI widget...
// Components are plain copyable classes; cloning a template copies each one and then remaps the
// references that point inside the cloned subtree (see ReferenceMap).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

namespace vorla {

class SceneObject;
class Transform;
class Component;
class Behaviour;

// Whether the component type hears OnBecameVisible: a behaviour that overrides it (one whose override
// cannot be seen from here counts as hearing it).
template <class T>
constexpr bool kListensForVisibility = [] {
    if constexpr (!std::is_base_of_v<Behaviour, T>) {
        return false;
    } else if constexpr (requires { &T::OnBecameVisible; }) {
        return !std::is_same_v<decltype(&T::OnBecameVisible), void (Behaviour::*)()>;
    } else {
        return true;
    }
}();

// Whether the component type has a frame step or a late frame step of its own, in the same way: the
// engine walks only those behaviours each frame, not every pooled one.
template <class T>
constexpr bool kHasFrameStep = [] {
    if constexpr (!std::is_base_of_v<Behaviour, T>) {
        return false;
    } else if constexpr (requires { &T::OnFrame; }) {
        return !std::is_same_v<decltype(&T::OnFrame), void (Behaviour::*)()>;
    } else {
        return true;
    }
}();
template <class T>
constexpr bool kHasLateFrameStep = [] {
    if constexpr (!std::is_base_of_v<Behaviour, T>) {
        return false;
    } else if constexpr (requires { &T::OnLateFrame; }) {
        return !std::is_same_v<decltype(&T::OnLateFrame), void (Behaviour::*)()>;
    } else {
        return true;
    }
}();

// Old-to-new pairs of a clone. A component lists its references in VisitReferences; those that
// point into the cloned subtree are moved to the copies, the others stay as they are.
class ReferenceMap {
public:
    void Add(const SceneObject* from, SceneObject* to) { objects_.emplace_back(from, to); }
    void Add(const Component* from, Component* to) { components_.emplace_back(from, to); }

    SceneObject* Find(const SceneObject* o) const;
    Component* Find(const Component* c) const;

    template <class T>
    void operator()(T*& ref) const {
        if (!ref) return;
        if constexpr (std::is_base_of_v<SceneObject, T>) {
            if (SceneObject* to = Find(ref)) ref = static_cast<T*>(to);
        } else {
            static_assert(std::is_base_of_v<Component, T>, "references are scene objects or components");
            if (Component* to = Find(static_cast<const Component*>(ref))) ref = static_cast<T*>(to);
        }
    }
    template <class T>
    void operator()(std::vector<T*>& refs) const {
        for (T*& r : refs) (*this)(r);
    }

private:
    std::vector<std::pair<const SceneObject*, SceneObject*>> objects_;
    std::vector<std::pair<const Component*, Component*>> components_;
};

class Component {
public:
    Component() = default;
    // A copy is a new, unattached component with the same authored values.
    Component(const Component& o)
        : enabled_(o.enabled_),
          listensForVisibility_(o.listensForVisibility_),
          hasFrameStep_(o.hasFrameStep_),
          hasLateFrameStep_(o.hasLateFrameStep_),
          cloner_(o.cloner_) {}
    Component& operator=(const Component&) = delete;
    virtual ~Component() = default;

    SceneObject& sceneObject() const { return *owner_; }
    Transform& transform() const;
    const std::string& Tag() const;
    bool CompareTag(const std::string& tag) const { return Tag() == tag; }

    bool enabled() const { return enabled_; }
    void SetEnabled(bool enabled);
    // Enabled and on an object that is active in the hierarchy. Asked of most components every frame,
    // so it reads the owner's flag through a pointer instead of a call.
    bool isActiveAndEnabled() const { return enabled_ && ownerActive_ && *ownerActive_; }
    // A behaviour that overrides OnBecameVisible: the render world watches its object's renderers.
    bool listensForVisibility() const { return listensForVisibility_; }

    // Lists the references this component holds, so a clone can move them to the copies.
    virtual void VisitReferences(const ReferenceMap&) {}

    // This component as a behaviour, or null; asked for every report and callback, so a virtual call
    // rather than a dynamic_cast.
    virtual Behaviour* AsBehaviour() { return nullptr; }

protected:
    // The component joined the live world (scene load or clone), before any creation callback of it.
    virtual void OnAttach() {}
    // The component leaves the live world; called once, after its behaviour callbacks.
    virtual void OnDetach() {}
    // Active and enabled changed; for a behaviour this is enable / disable.
    virtual void OnActiveChanged(bool /*active*/) {}
    bool notifiedActive() const { return notifiedActive_; }

private:
    friend class SceneObject;
    friend class Engine;
    void SetOwner(SceneObject& owner);

    SceneObject* owner_ = nullptr;
    const bool* ownerActive_ = nullptr;  // the owner's activeInHierarchy
    bool enabled_ = true;
    bool listensForVisibility_ = false;
    bool hasFrameStep_ = true;  // until AddComponent knows better
    bool hasLateFrameStep_ = true;
    bool notifiedActive_ = false;  // what OnActiveChanged last said
    std::unique_ptr<Component> (*cloner_)(const Component&) = nullptr;
};

}  // namespace vorla

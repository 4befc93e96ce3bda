// SPDX-License-Identifier: MIT
#include "platform/component.h"

#include "platform/engine.h"
#include "platform/scene_object.h"

namespace vorla {

// Null means the object lies outside the cloned subtree, and the caller then leaves its reference
// as it was.
SceneObject* ReferenceMap::Find(const SceneObject* o) const {
    for (const auto& [from, to] : objects_)
        if (from == o) return to;
    return nullptr;
}

Component* ReferenceMap::Find(const Component* c) const {
    for (const auto& [from, to] : components_)
        if (from == c) return to;
    return nullptr;
}

Transform& Component::transform() const { return owner_->transform(); }
const std::string& Component::Tag() const { return owner_->tag(); }

void Component::SetEnabled(bool enabled) {
    if (enabled_ == enabled) return;
    enabled_ = enabled;
    // Without an owner only the flag changes; SyncComponent reads it once the component is
    // attached.
    if (owner_) owner_->engine().SyncComponent(*this);
}

void Component::SetOwner(SceneObject& owner) {
    owner_ = &owner;
    // Points at the owner's flag instead of copying it, so isActiveAndEnabled sees each change
    // without being told.
    ownerActive_ = &owner.activeInHierarchy_;
}

}  // namespace vorla

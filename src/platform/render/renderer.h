// SPDX-License-Identifier: MIT
// Draws a mesh with a material at its object's pose. The mesh comes from the object's MeshHolder when
// it has one, otherwise from the renderer's own description. The backend draws the renderers that are
// enabled on active objects; the camera pass tells their behaviours when they come into view.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>

#include "platform/component.h"
#include "platform/render/bounds.h"
#include "platform/render/material.h"
#include "platform/render/mesh_desc.h"

namespace vorla {

class MeshHolder;

class Renderer : public Component {
public:
    Renderer() = default;
    explicit Renderer(std::shared_ptr<Material> material, std::optional<MeshDesc> mesh = std::nullopt)
        : sharedMaterial_(std::move(material)), ownMesh_(mesh) {}
    // A copy shares the material, an own copy included (it makes its own on first use), and starts
    // unseen by the cameras.
    Renderer(const Renderer& o)
        : Component(o),
          castShadows(o.castShadows),
          sharedMaterial_(o.sharedMaterial_),
          ownMesh_(o.ownMesh_) {}

    // Authored: whether it darkens what lies behind it from the light. Thin layers on a body that casts
    // anyway leave it off and save the backend a draw.
    bool castShadows = true;

    // The material as shared with other renderers: changing it changes them all.
    const std::shared_ptr<Material>& sharedMaterial() const { return sharedMaterial_; }
    void SetSharedMaterial(std::shared_ptr<Material> material) { sharedMaterial_ = std::move(material); }
    // This renderer's own material: on first use a copy of the shared one replaces it, so changes
    // stay on this renderer. Later calls return the same copy until the shared material is set again.
    Material& material();

    // The description drawn: the holder's, else the renderer's own, else a unit box.
    const MeshDesc& mesh() const;
    void SetMesh(const MeshDesc& mesh) { ownMesh_ = mesh; }

    // World-space box around the mesh, from the object's current transform; valid on templates too.
    Bounds bounds() const;
    Bounds localBounds() const { return mesh().localBounds(); }

    // Seen by a camera in the last visibility pass. Tracked only on objects with a behaviour that hears
    // OnBecameVisible; false on others.
    bool isVisible() const { return visible_; }

protected:
    void OnAttach() override;
    void OnDetach() override;

private:
    friend class RenderWorld;
    const MeshHolder* holder() const;

    std::shared_ptr<Material> sharedMaterial_;
    std::shared_ptr<Material> ownMaterial_;
    std::optional<MeshDesc> ownMesh_;
    // Looked up again only when the object gained components since: components are never removed.
    mutable const MeshHolder* holder_ = nullptr;
    mutable std::size_t componentsSearched_ = 0;
    std::uint64_t attachOrder_ = 0;
    bool watched_ = false;
    bool visible_ = false;
};

}  // namespace vorla

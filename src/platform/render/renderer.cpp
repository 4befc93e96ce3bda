// SPDX-License-Identifier: MIT
#include "platform/render/renderer.h"

#include "platform/engine.h"
#include "platform/render/mesh_holder.h"
#include "platform/render/render_world.h"

namespace vorla {

// The copy is made again whenever the shared pointer no longer matches it, which covers a later
// SetSharedMaterial and a copied renderer, whose ownMaterial_ starts null. With no shared material
// it starts from a default one.
Material& Renderer::material() {
    if (!ownMaterial_ || ownMaterial_ != sharedMaterial_) {
        ownMaterial_ =
            sharedMaterial_ ? std::make_shared<Material>(*sharedMaterial_) : std::make_shared<Material>();
        ownMaterial_->SetName(ownMaterial_->name() + " (own)");
        sharedMaterial_ = ownMaterial_;
    }
    return *ownMaterial_;
}

const MeshHolder* Renderer::holder() const {
    const std::size_t count = sceneObject().components().size();
    // A failed search is remembered by component count: after finding none among 2, it searches
    // again only at a different count, such as 3.
    if (!holder_ && count != componentsSearched_) {
        holder_ = sceneObject().GetComponent<MeshHolder>();
        componentsSearched_ = count;
    }
    return holder_;
}

const MeshDesc& Renderer::mesh() const {
    static const MeshDesc kFallback;
    if (const MeshHolder* h = holder()) return h->mesh();
    return ownMesh_ ? *ownMesh_ : kFallback;
}

Bounds Renderer::bounds() const { return TransformBounds(transform().localToWorld(), localBounds()); }

void Renderer::OnAttach() { sceneObject().engine().render().Add(*this); }

void Renderer::OnDetach() { sceneObject().engine().render().Remove(*this); }

}  // namespace vorla

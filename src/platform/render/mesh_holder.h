// SPDX-License-Identifier: MIT
// Holds the mesh its object shows; the game swaps it to animate plates and pads frame by frame. The
// object's Renderer draws whatever the holder holds.
#pragma once

#include <cstdint>

#include "platform/component.h"
#include "platform/render/mesh_desc.h"

namespace vorla {

class MeshHolder : public Component {
public:
    MeshHolder() = default;
    explicit MeshHolder(const MeshDesc& mesh) : mesh_(mesh) {}
    MeshHolder(const MeshHolder& o) : Component(o), mesh_(o.mesh_) {}

    const MeshDesc& mesh() const { return mesh_; }
    void SetMesh(const MeshDesc& mesh) {
        mesh_ = mesh;
        ++version_;
    }
    // Grows at every swap.
    std::uint32_t version() const { return version_; }

private:
    MeshDesc mesh_;
    std::uint32_t version_ = 0;
};

}  // namespace vorla

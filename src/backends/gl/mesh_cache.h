// SPDX-License-Identifier: MIT
// The GPU copies of the meshes, tessellated on first use and kept for the renderer's life (the game
// has a few dozen shapes). A description whose triangles are those of the same shape at unit size
// and centred, stretched and moved (a box, a cylinder, a sphere of any size), is drawn as that unit
// mesh with the stretch put in the instance's matrix, so boxes of every size share one draw. The
// CPU triangles stay too, for the benchmark floor's merged mesh.
#pragma once

#include <cstdint>
#include <memory>
#include <unordered_map>

#include "backends/gl/gl_objects.h"
#include "platform/render/mesh_builder.h"
#include "platform/render/mesh_desc.h"

namespace vorla {

struct GpuMesh {
    GlVertexArray vao;  // positions and normals; the instance attributes are pointed per draw
    GlBuffer vertices;
    GlBuffer indices;
    GLsizei indexCount = 0;
    MeshData data;

    // The batches this mesh heads in the current frame, by variant; valid while `frame` matches.
    std::uint32_t frame = 0;
    int batch[16] = {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1};
};

// What draws a description: a mesh, and the local matrix to put before the object's own (identity
// unless the mesh is the unit shape).
struct MeshRef {
    GpuMesh* mesh = nullptr;
    bool fitted = false;
    Mat4 fit;
};

class MeshCache {
public:
    explicit MeshCache(const GlApi& gl) : gl_(gl) {}

    const MeshRef& Get(const MeshDesc& desc);
    // Meshes on the GPU.
    std::size_t size() const { return meshes_.size(); }

private:
    GpuMesh& Mesh(const MeshDesc& desc);
    MeshRef Resolve(const MeshDesc& desc);
    std::unique_ptr<GpuMesh> Upload(MeshData data) const;

    const GlApi& gl_;
    std::unordered_map<MeshDesc, std::unique_ptr<GpuMesh>, MeshDescHash> meshes_;
    std::unordered_map<MeshDesc, MeshRef, MeshDescHash> refs_;
};

}  // namespace vorla

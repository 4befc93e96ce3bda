// The GPU copies of the meshes, one per distinct description, tessellated on first use and kept for
// the renderer's life (the game has a few dozen shapes). The CPU triangles stay too, for the
// benchmark floor's merged mesh.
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
    int batch[4] = {-1, -1, -1, -1};
};

class MeshCache {
public:
    explicit MeshCache(const GlApi& gl) : gl_(gl) {}

    GpuMesh& Get(const MeshDesc& desc);
    std::size_t size() const { return meshes_.size(); }

private:
    std::unique_ptr<GpuMesh> Upload(const MeshDesc& desc) const;

    const GlApi& gl_;
    std::unordered_map<MeshDesc, std::unique_ptr<GpuMesh>, MeshDescHash> meshes_;
};

}  // namespace vorla

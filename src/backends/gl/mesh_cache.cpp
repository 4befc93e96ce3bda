#include "backends/gl/mesh_cache.h"

#include <vector>

namespace vorla {

GpuMesh& MeshCache::Get(const MeshDesc& desc) {
    auto it = meshes_.find(desc);
    if (it == meshes_.end()) it = meshes_.emplace(desc, Upload(desc)).first;
    return *it->second;
}

std::unique_ptr<GpuMesh> MeshCache::Upload(const MeshDesc& desc) const {
    auto mesh = std::make_unique<GpuMesh>();
    mesh->data = BuildMesh(desc);
    const MeshData& d = mesh->data;
    std::vector<float> interleaved;
    interleaved.reserve(d.positions.size() * 6);
    for (std::size_t i = 0; i < d.positions.size(); ++i) {
        const Vec3 p = d.positions[i], n = d.normals[i];
        interleaved.insert(interleaved.end(), {p.x, p.y, p.z, n.x, n.y, n.z});
    }
    mesh->vao = GlVertexArray(gl_);
    mesh->vertices = GlBuffer(gl_);
    mesh->indices = GlBuffer(gl_);
    mesh->indexCount = static_cast<GLsizei>(d.indices.size());
    gl_.BindVertexArray(mesh->vao.id());
    gl_.BindBuffer(GL_ARRAY_BUFFER, mesh->vertices.id());
    gl_.BufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(interleaved.size() * sizeof(float)),
                   interleaved.data(), GL_STATIC_DRAW);
    gl_.BindBuffer(GL_ELEMENT_ARRAY_BUFFER, mesh->indices.id());
    gl_.BufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(d.indices.size() * sizeof(std::uint32_t)),
                   d.indices.data(), GL_STATIC_DRAW);
    constexpr GLsizei kStride = 6 * sizeof(float);
    gl_.EnableVertexAttribArray(0);
    gl_.VertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, kStride, nullptr);
    gl_.EnableVertexAttribArray(1);
    gl_.VertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, kStride,
                            reinterpret_cast<const void*>(3 * sizeof(float)));
    gl_.BindVertexArray(0);
    return mesh;
}

}  // namespace vorla

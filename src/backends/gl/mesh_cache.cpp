// SPDX-License-Identifier: MIT
#include "backends/gl/mesh_cache.h"

#include <cmath>
#include <vector>

namespace vorla {

namespace {

// Turns mesh descriptions into GPU meshes through two maps: one holds the uploaded meshes, the
// other what each description resolved to. On a first request both the wanted shape and its unit
// shape are tessellated on the CPU and compared vertex by vertex, so sharing rests on the actual
// triangles, not on the kind of shape. A match yields the unit mesh plus a matrix, and a mismatch
// uploads a mesh of its own. Later requests are lookups.
bool Near(Vec3 a, Vec3 b, float tolerance) {
    return std::fabs(a.x - b.x) <= tolerance && std::fabs(a.y - b.y) <= tolerance &&
           std::fabs(a.z - b.z) <= tolerance;
}

// Whether `mesh` is `unit` scaled by `size` and moved by `center`, normals included (a face normal
// goes through the inverse of the scale).
bool IsStretched(const MeshData& mesh, const MeshData& unit, Vec3 size, Vec3 center) {
    // Equal position counts also keep the loop below within both arrays.
    if (mesh.indices != unit.indices || mesh.positions.size() != unit.positions.size()) return false;
    const float reach = std::fmax(std::fmax(std::fabs(size.x), std::fabs(size.y)), std::fabs(size.z));
    // Rounding error grows with the coordinates, so the tolerance does too: size (2, 1, 1) at the
    // origin allows 3e-4 per axis.
    const float tolerance = 1e-4f * (1 + reach + Length(center));
    for (std::size_t i = 0; i < mesh.positions.size(); ++i) {
        if (!Near(mesh.positions[i], Scale(unit.positions[i], size) + center, tolerance)) return false;
        const Vec3 n = unit.normals[i];
        // With size (2, 1, 1), the normal (0.6, 0.8, 0) becomes (0.3, 0.8, 0), then about (0.351,
        // 0.936, 0). The division needs sizes other than zero, which Resolve checks first.
        if (!Near(mesh.normals[i], Normalize(Vec3{n.x / size.x, n.y / size.y, n.z / size.z}), 1e-3f))
            return false;
    }
    return true;
}

}  // namespace

const MeshRef& MeshCache::Get(const MeshDesc& desc) {
    auto it = refs_.find(desc);
    // Nothing erases entries and a rehash doesn't move them, so the returned reference lasts as
    // long as the cache.
    if (it == refs_.end()) it = refs_.emplace(desc, Resolve(desc)).first;
    return it->second;
}

MeshRef MeshCache::Resolve(const MeshDesc& desc) {
    const Vec3 size = desc.size;
    constexpr float kSmallest = 1e-4f;  // a flat scale would lose the normals
    // Negative and NaN sizes fail these comparisons too and get a mesh of their own. A description
    // that is already the unit shape skips the test against itself.
    if (size.x > kSmallest && size.y > kSmallest && size.z > kSmallest &&
        !(size == Vec3::One() && desc.center == Vec3{})) {
        MeshDesc unitDesc = desc;
        unitDesc.size = Vec3::One();
        unitDesc.center = {};
        GpuMesh& unit = Mesh(unitDesc);
        if (IsStretched(BuildMesh(desc), unit.data, size, desc.center))
            return {&unit, true, Mat4::Trs(desc.center, Quat::Identity(), size)};
    }
    return {&Mesh(desc), false, Mat4{}};
}

GpuMesh& MeshCache::Mesh(const MeshDesc& desc) {
    auto it = meshes_.find(desc);
    // The map owns the mesh through a pointer, so the address a MeshRef holds survives later
    // insertions.
    if (it == meshes_.end()) it = meshes_.emplace(desc, Upload(BuildMesh(desc))).first;
    return *it->second;
}

std::unique_ptr<GpuMesh> MeshCache::Upload(MeshData data) const {
    auto mesh = std::make_unique<GpuMesh>();
    mesh->data = std::move(data);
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
    // The element buffer binding belongs to the bound vertex array, so this must come after
    // BindVertexArray.
    gl_.BindBuffer(GL_ELEMENT_ARRAY_BUFFER, mesh->indices.id());
    gl_.BufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(d.indices.size() * sizeof(std::uint32_t)),
                   d.indices.data(), GL_STATIC_DRAW);
    constexpr GLsizei kStride = 6 * sizeof(float);
    gl_.EnableVertexAttribArray(0);
    gl_.VertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, kStride, nullptr);
    gl_.EnableVertexAttribArray(1);
    gl_.VertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, kStride,
                            reinterpret_cast<const void*>(3 * sizeof(float)));
    // Unbinding keeps a later element buffer binding from replacing this mesh's indices.
    gl_.BindVertexArray(0);
    return mesh;
}

}  // namespace vorla

// SPDX-License-Identifier: MIT
// Tessellates a mesh description into flat-shaded triangles: each triangle has its own three vertices
// carrying the face normal, so the low-poly facets stay crisp. For every triangle (a, b, c) the
// outward normal is normalize(cross(b - a, c - a)); the backend picks its front-face rule from that.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/math.h"
#include "platform/render/mesh_desc.h"

namespace vorla {

struct MeshData {
    std::vector<Vec3> positions;
    std::vector<Vec3> normals;
    std::vector<std::uint32_t> indices;

    std::size_t triangleCount() const { return indices.size() / 3; }
};

// Segment, ring and tooth counts are raised to the smallest that still make the shape (3 around an
// axis, 2 rings, 1 spike, 3 teeth); a bevel is held below half the smallest size.
MeshData BuildMesh(const MeshDesc& desc);

}  // namespace vorla

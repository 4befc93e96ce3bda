// SPDX-License-Identifier: MIT
#include "backends/gl/quad_indices.h"

#include <cstdint>
#include <vector>

namespace vorla {

// Binds before checking the capacity, since the current vertex array must record the buffer even
// when nothing grows. Too small a buffer is refilled whole, with room to spare: 100 quads make
// room for 256, 300 for 600.
void QuadIndices::Bind(std::size_t quads) {
    gl_.BindBuffer(GL_ELEMENT_ARRAY_BUFFER, buffer_.id());
    if (quads <= capacity_) return;
    capacity_ = quads * 2 > 256 ? quads * 2 : 256;
    std::vector<std::uint32_t> indices;
    indices.reserve(capacity_ * 6);
    for (std::uint32_t q = 0; q < capacity_; ++q) {
        const std::uint32_t v = q * 4;
        // Quad 1 gives 4, 5, 6 and 6, 5, 7.
        indices.insert(indices.end(), {v, v + 1, v + 2, v + 2, v + 1, v + 3});
    }
    gl_.BufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(std::uint32_t)),
                   indices.data(), GL_STATIC_DRAW);
}

}  // namespace vorla

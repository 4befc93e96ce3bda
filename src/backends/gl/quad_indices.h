// SPDX-License-Identifier: MIT
// An index buffer for runs of quads (four vertices each, two triangles), grown as needed and shared
// by the passes that draw quads. Growing keeps the buffer's name, so the vertex arrays that bound it
// stay valid.
#pragma once

#include <cstddef>

#include "backends/gl/gl_objects.h"

namespace vorla {

class QuadIndices {
public:
    explicit QuadIndices(const GlApi& gl) : gl_(gl), buffer_(gl) {}

    // Leaves the buffer bound to GL_ELEMENT_ARRAY_BUFFER of the vertex array bound now.
    void Bind(std::size_t quads);
    static GLsizei Count(std::size_t quads) { return static_cast<GLsizei>(quads * 6); }

private:
    const GlApi& gl_;
    GlBuffer buffer_;
    std::size_t capacity_ = 0;
};

}  // namespace vorla

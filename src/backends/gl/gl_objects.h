// SPDX-License-Identifier: MIT
// Owners of GL object names: each deletes its name when it goes, through the API it was made with.
#pragma once

#include <utility>

#include "backends/gl/gl_api.h"

namespace vorla {

// The kind picks at compile time which gen and delete calls an owner uses, and makes buffers,
// vertex arrays and textures distinct types. A name is generated on construction, handed on by
// moves and deleted by its last owner, which needs the context to be current then.
enum class GlKind { Buffer, VertexArray, Texture };

template <GlKind kKind>
class GlObject {
public:
    GlObject() = default;
    explicit GlObject(const GlApi& gl) : gl_(&gl) {
        if constexpr (kKind == GlKind::Buffer) gl.GenBuffers(1, &id_);
        if constexpr (kKind == GlKind::VertexArray) gl.GenVertexArrays(1, &id_);
        if constexpr (kKind == GlKind::Texture) gl.GenTextures(1, &id_);
    }
    ~GlObject() { Release(); }
    GlObject(GlObject&& o) noexcept : gl_(o.gl_), id_(std::exchange(o.id_, 0)) {}
    GlObject& operator=(GlObject&& o) noexcept {
        if (this != &o) {
            // The name held so far must go through its own API, so this comes before gl_ is
            // replaced.
            Release();
            gl_ = o.gl_;
            id_ = std::exchange(o.id_, 0);
        }
        return *this;
    }
    GlObject(const GlObject&) = delete;
    GlObject& operator=(const GlObject&) = delete;

    GLuint id() const { return id_; }

private:
    void Release() {
        // A default-made or moved-from owner has id 0 and stops here, before gl_, which may be
        // null, is followed.
        if (!id_) return;
        if constexpr (kKind == GlKind::Buffer) gl_->DeleteBuffers(1, &id_);
        if constexpr (kKind == GlKind::VertexArray) gl_->DeleteVertexArrays(1, &id_);
        if constexpr (kKind == GlKind::Texture) gl_->DeleteTextures(1, &id_);
        id_ = 0;
    }

    const GlApi* gl_ = nullptr;
    GLuint id_ = 0;
};

using GlBuffer = GlObject<GlKind::Buffer>;
using GlVertexArray = GlObject<GlKind::VertexArray>;
using GlTexture = GlObject<GlKind::Texture>;

}  // namespace vorla

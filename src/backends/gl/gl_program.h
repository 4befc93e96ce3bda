// SPDX-License-Identifier: MIT
// A linked shader program built from one source for GL 3.3 core and ES 3.0: the caller's stage code
// gets the #version line (and the ES precision) of the context in front of it.
#pragma once

#include <string>
#include <string_view>

#include "backends/gl/gl_api.h"

namespace vorla {

enum class GlslDialect { Core330, Es300 };

class GlProgram {
public:
    GlProgram() = default;
    ~GlProgram();
    GlProgram(GlProgram&& o) noexcept;
    GlProgram& operator=(GlProgram&& o) noexcept;
    GlProgram(const GlProgram&) = delete;
    GlProgram& operator=(const GlProgram&) = delete;

    // Returns an empty program and sets `error` to the compiler's or linker's first lines.
    static GlProgram Build(const GlApi& gl, GlslDialect dialect, std::string_view name,
                           std::string_view vertex, std::string_view fragment, std::string& error);

    bool valid() const { return id_ != 0; }
    GLuint id() const { return id_; }
    GLint Uniform(const char* name) const { return gl_->GetUniformLocation(id_, name); }

private:
    const GlApi* gl_ = nullptr;
    GLuint id_ = 0;
};

}  // namespace vorla

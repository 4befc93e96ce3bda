// SPDX-License-Identifier: MIT
#include "backends/gl/gl_program.h"

#include <utility>
#include <vector>

namespace vorla {

namespace {

// Turns two stage bodies into a linked program: each is compiled behind the dialect's prefix, the
// pair is linked, and only a successful link gives the returned object an id. The failure paths
// delete the GL objects made so far and put the program's name in front of the error. The object
// owns its id, and deletes it through the GlApi it was built with, which must still exist then.
std::string_view Prefix(GlslDialect dialect) {
    if (dialect == GlslDialect::Core330) return "#version 330 core\n";
    // ES fragment shaders have no default precision for floats, so without this line they would
    // not compile.
    return "#version 300 es\nprecision highp float;\nprecision highp int;\n";
}

// The log's first line is enough to find the fault; the rest repeats it.
std::string FirstLine(std::string log) {
    const std::size_t end = log.find('\n');
    if (end != std::string::npos) log.resize(end);
    return log;
}

GLuint Compile(const GlApi& gl, GLenum stage, std::string_view prefix, std::string_view body,
               std::string& error) {
    const GLuint shader = gl.CreateShader(stage);
    const GLchar* parts[] = {prefix.data(), body.data()};
    // Explicit lengths, because a string_view need not end in a zero.
    const GLint lengths[] = {static_cast<GLint>(prefix.size()), static_cast<GLint>(body.size())};
    gl.ShaderSource(shader, 2, parts, lengths);
    gl.CompileShader(shader);
    GLint ok = GL_FALSE;
    gl.GetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (ok) return shader;
    GLint length = 0;
    gl.GetShaderiv(shader, GL_INFO_LOG_LENGTH, &length);
    // GL's length counts the closing zero. With no log, one zeroed element still makes data() a
    // valid empty string.
    std::vector<GLchar> log(static_cast<std::size_t>(length > 0 ? length : 1));
    gl.GetShaderInfoLog(shader, static_cast<GLsizei>(log.size()), nullptr, log.data());
    error = FirstLine(log.data());
    gl.DeleteShader(shader);
    return 0;
}

}  // namespace

GlProgram::~GlProgram() {
    if (id_) gl_->DeleteProgram(id_);
}

GlProgram::GlProgram(GlProgram&& o) noexcept : gl_(o.gl_), id_(std::exchange(o.id_, 0)) {}

GlProgram& GlProgram::operator=(GlProgram&& o) noexcept {
    if (this != &o) {
        if (id_) gl_->DeleteProgram(id_);
        gl_ = o.gl_;
        id_ = std::exchange(o.id_, 0);
    }
    return *this;
}

GlProgram GlProgram::Build(const GlApi& gl, GlslDialect dialect, std::string_view name,
                           std::string_view vertex, std::string_view fragment, std::string& error) {
    GlProgram program;
    std::string why;
    const GLuint vs = Compile(gl, GL_VERTEX_SHADER, Prefix(dialect), vertex, why);
    // Skipped when the vertex stage failed, so `why` keeps the first failure and fs is 0 in every
    // case that enters the branch below.
    const GLuint fs = vs ? Compile(gl, GL_FRAGMENT_SHADER, Prefix(dialect), fragment, why) : 0;
    if (!vs || !fs) {
        if (vs) gl.DeleteShader(vs);
        error = std::string(name) + " shader: " + why;
        return program;
    }
    const GLuint id = gl.CreateProgram();
    gl.AttachShader(id, vs);
    gl.AttachShader(id, fs);
    gl.LinkProgram(id);
    // Deleting an attached shader only marks it; GL frees it along with the program, so neither
    // path below has to.
    gl.DeleteShader(vs);
    gl.DeleteShader(fs);
    GLint ok = GL_FALSE;
    gl.GetProgramiv(id, GL_LINK_STATUS, &ok);
    if (!ok) {
        GLint length = 0;
        gl.GetProgramiv(id, GL_INFO_LOG_LENGTH, &length);
        std::vector<GLchar> log(static_cast<std::size_t>(length > 0 ? length : 1));
        gl.GetProgramInfoLog(id, static_cast<GLsizei>(log.size()), nullptr, log.data());
        error = std::string(name) + " shader link: " + FirstLine(log.data());
        gl.DeleteProgram(id);
        return program;
    }
    program.gl_ = &gl;
    program.id_ = id;
    return program;
}

}  // namespace vorla

// SPDX-License-Identifier: MIT
#include "backends/gl/floor_pass.h"

#include <cmath>
#include <cstddef>

#include "backends/gl/gl_shaders.h"
#include "backends/gl/world_pass.h"

namespace vorla {

namespace {

// Flattens the instances a world pass hands over into one world-space triangle list and draws that
// list with a single call. Create builds the shader program, and the constructor records the
// vertex layout once. Prepare transforms and uploads the geometry and keeps a copy of the view;
// Draw takes the camera, light and vertex count from there, so it shows the state of the last
// Prepare and has no vertices to draw before the first.
std::uint8_t Byte(float v) { return static_cast<std::uint8_t>(std::lround(Clamp01(v) * 255.0f)); }

}  // namespace

std::unique_ptr<FloorPass> FloorPass::Create(const GlApi& gl, GlslDialect dialect, std::string& error) {
    GlProgram program =
        GlProgram::Build(gl, dialect, "floor", shaders::kFloorVertex, shaders::kFloorFragment, error);
    if (!program.valid()) return nullptr;
    return std::unique_ptr<FloorPass>(new FloorPass(gl, std::move(program)));
}

FloorPass::FloorPass(const GlApi& gl, GlProgram program)
    : gl_(gl), program_(std::move(program)), vao_(gl), vertices_(gl) {
    // The attribute pointers capture the buffer bound at that moment, so `vertices_` is bound
    // first. Prepare later refills the same buffer object, which keeps this layout valid.
    gl_.BindVertexArray(vao_.id());
    gl_.BindBuffer(GL_ARRAY_BUFFER, vertices_.id());
    const auto at = [](std::size_t offset) { return reinterpret_cast<const void*>(offset); };
    gl_.EnableVertexAttribArray(0);
    gl_.VertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex), at(offsetof(Vertex, x)));
    gl_.EnableVertexAttribArray(1);
    gl_.VertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex), at(offsetof(Vertex, nx)));
    gl_.EnableVertexAttribArray(2);
    // Normalised: a byte of 255 reaches the shader as 1.0, which undoes the scaling in Byte.
    gl_.VertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(Vertex), at(offsetof(Vertex, rgba)));
    gl_.BindVertexArray(0);
}

void FloorPass::Prepare(const WorldPass& world, const RenderView& view) {
    view_ = view;
    staging_.clear();
    world.ForEachInstance([this](const MeshData& mesh, const MeshInstance& instance) {
        Mat4 model;
        for (int i = 0; i < 16; ++i) model.m[i] = instance.model[i];
        const std::uint8_t rgba[4] = {Byte(instance.color[0]), Byte(instance.color[1]),
                                      Byte(instance.color[2]), 255};
        // Indices are expanded, one vertex per use: a cube with 36 indices adds 36 vertices, and
        // Draw needs no index buffer.
        for (const std::uint32_t index : mesh.indices) {
            const Vec3 p = model.TransformPoint(mesh.positions[index]);
            // Good enough for the floor: the game scales its parts nearly uniformly.
            const Vec3 n = Normalize(model.TransformVector(mesh.normals[index]));
            staging_.push_back({p.x, p.y, p.z, n.x, n.y, n.z, {rgba[0], rgba[1], rgba[2], rgba[3]}});
        }
    });
    vertexCount_ = static_cast<GLsizei>(staging_.size());
    gl_.BindBuffer(GL_ARRAY_BUFFER, vertices_.id());
    gl_.BufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(staging_.size() * sizeof(Vertex)),
                   staging_.data(), GL_STATIC_DRAW);
}

void FloorPass::Draw(FrameStats& stats) const {
    gl_.UseProgram(program_.id());
    const DirectionalLight& light = view_.lights[0];
    const Color ambient = view_.settings.ambientColor;
    gl_.UniformMatrix4fv(program_.Uniform("uViewProj"), 1, GL_FALSE, view_.viewProj.m);
    gl_.Uniform3f(program_.Uniform("uLightDir"), light.towards.x, light.towards.y, light.towards.z);
    gl_.Uniform3f(program_.Uniform("uLightColor"), light.color.x, light.color.y, light.color.z);
    gl_.Uniform3f(program_.Uniform("uAmbient"), ambient.r, ambient.g, ambient.b);
    gl_.BindVertexArray(vao_.id());
    gl_.DrawArrays(GL_TRIANGLES, 0, vertexCount_);
    ++stats.drawCalls;
    // With no shared vertices, three make one triangle: 36 vertices count as 12.
    stats.triangles += vertexCount_ / 3;
}

}  // namespace vorla

// SPDX-License-Identifier: MIT
// The benchmark's floor: the instances the world pass gathered, merged into one static mesh of
// world-space triangles with their colours, drawn in one call by a shader that does only a light
// and an ambient term. It shows what the rasteriser needs at least for the same pixels and
// triangles, so the real renderer's cost can be measured against it.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "backends/gl/gl_objects.h"
#include "backends/gl/gl_program.h"
#include "backends/gl/gl_renderer.h"
#include "backends/gl/render_view.h"

namespace vorla {

class WorldPass;

class FloorPass {
public:
    static std::unique_ptr<FloorPass> Create(const GlApi& gl, GlslDialect dialect, std::string& error);

    void Prepare(const WorldPass& world, const RenderView& view);
    void Draw(FrameStats& stats) const;

private:
    struct Vertex {
        float x, y, z, nx, ny, nz;
        std::uint8_t rgba[4];
    };

    FloorPass(const GlApi& gl, GlProgram program);

    const GlApi& gl_;
    GlProgram program_;
    GlVertexArray vao_;
    GlBuffer vertices_;
    GLsizei vertexCount_ = 0;
    RenderView view_;
    std::vector<Vertex> staging_;
};

}  // namespace vorla

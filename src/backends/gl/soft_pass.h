// SPDX-License-Identifier: MIT
// Soft round quads in the world: the blob shadow under every active object tagged "Player", laid on
// what a ray straight down from its feet meets, and the particles of every particle system, as
// quads facing the camera. One draw for the shadows, one for the particles.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "backends/gl/gl_program.h"
#include "backends/gl/gl_renderer.h"
#include "backends/gl/quad_indices.h"
#include "backends/gl/render_view.h"

namespace vorla {

class Engine;
class Renderer;
class SceneObject;

class SoftPass {
public:
    static std::unique_ptr<SoftPass> Create(const GlApi& gl, GlslDialect dialect, QuadIndices& quads,
                                            std::string& error);

    void DrawShadows(Engine& engine, const RenderView& view, FrameStats& stats);
    void DrawParticles(Engine& engine, const RenderView& view, FrameStats& stats);

private:
    struct Vertex {
        float x, y, z, u, v;
        std::uint8_t rgba[4];
    };

    SoftPass(const GlApi& gl, GlProgram program, QuadIndices& quads);
    void AddShadow(Engine& engine, const SceneObject& runner);
    // A quad centred on `center` spanning `ax` and `ay` either way.
    void AddQuad(Vec3 center, Vec3 ax, Vec3 ay, Color color);
    // Quads are four vertices: bottom left, bottom right, top left, top right.
    void AddVertex(Vec3 p, float u, float v, Color color);
    void Flush(const RenderView& view, float softness, FrameStats& stats);

    const GlApi& gl_;
    GlProgram program_;
    QuadIndices& quads_;
    GlVertexArray vao_;
    GlBuffer vertices_;
    std::vector<Vertex> staging_;
    std::vector<const SceneObject*> runners_;
    std::vector<Renderer*> renderers_;
};

}  // namespace vorla

// SPDX-License-Identifier: MIT
// The lit meshes of the world: every renderer that is active, enabled and in the camera's view,
// grouped by mesh into instanced draws. Colour and material values travel per instance, so any
// number of materials on one mesh still costs one draw; only a mirrored pose (front faces turn) or
// a see-through colour (drawn after the opaque ones, blended) or a renderer that casts no shadow splits
// a mesh's group.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "backends/gl/gl_program.h"
#include "backends/gl/gl_renderer.h"
#include "backends/gl/mesh_cache.h"
#include "backends/gl/render_view.h"

namespace vorla {

class Engine;

struct MeshInstance {
    float model[16];
    float color[4];
    float bottom[4];  // the height fade's lower colour; alpha 1 when the fade is on
    float params[4];  // metallic, fade start height, fade end height, unused
};

class WorldPass {
public:
    static std::unique_ptr<WorldPass> Create(const GlApi& gl, GlslDialect dialect, std::string& error);

    // Gathers this frame's instances and uploads them; new meshes are tessellated here.
    void Collect(Engine& engine, const RenderView& view);
    void DrawOpaque(const RenderView& view, FrameStats& stats);
    void DrawTranslucent(const RenderView& view, FrameStats& stats);
    // The opaque instances that cast shadows again, with the program bound now: into the shadow map.
    void DrawCasters(FrameStats& stats) const;
    bool HasCasters() const;

    // Every instance gathered by the last Collect, with its mesh: fn(const MeshData&, const MeshInstance&).
    template <class Fn>
    void ForEachInstance(Fn&& fn) const {
        for (int b = 0; b < batchCount_; ++b)
            for (const MeshInstance& i : batches_[b].instances) fn(batches_[b].mesh->data, i);
    }

private:
    enum Variant : int { kMirrored = 1, kTranslucent = 2, kNoShadow = 4 };
    struct Batch {
        GpuMesh* mesh = nullptr;
        int variant = 0;
        std::size_t first = 0;  // index of its first instance in the uploaded buffer
        std::vector<MeshInstance> instances;
    };

    WorldPass(const GlApi& gl, GlProgram program);
    Batch& BatchFor(GpuMesh& mesh, int variant);
    void Upload();
    void Draw(const RenderView& view, bool translucent, FrameStats& stats);
    void DrawBatch(const Batch& batch, FrameStats& stats) const;

    const GlApi& gl_;
    GlProgram program_;
    MeshCache meshes_;
    GlBuffer instanceBuffer_;
    std::vector<Batch> batches_;  // the first batchCount_ are this frame's; the rest keep their memory
    int batchCount_ = 0;
    std::vector<MeshInstance> staging_;
    std::uint32_t frame_ = 0;
};

}  // namespace vorla

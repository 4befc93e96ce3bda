// SPDX-License-Identifier: MIT
// The lit meshes of the world: every renderer that is active, enabled and in the camera's view,
// grouped by mesh into instanced draws. Colour and material values travel per instance, so any
// number of materials on one mesh still costs one draw; only a mirrored pose (front faces turn) or
// a see-through colour (drawn after the opaque ones, blended) or an opaque mesh that no shadow can
// reach this frame (drawn without the shadow map's lookup) splits a mesh's group. The casters whose
// shadows show this frame gather in groups of their own, for the shadow map.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "backends/gl/gl_program.h"
#include "backends/gl/gl_renderer.h"
#include "backends/gl/mesh_cache.h"
#include "backends/gl/render_view.h"
#include "platform/render/bounds.h"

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
    // The lit program without the shadow map's lookup, which the level cards' previews draw with too.
    static GlProgram BuildUnshadowed(const GlApi& gl, GlslDialect dialect, std::string_view name,
                                     std::string& error);

    // Shadows show out to this distance from the eye, where the fog has begun.
    static constexpr float kShadowReach = 40;

    // Gathers this frame's instances and uploads them, finding the shadows that show unless `shadows`
    // is false; new meshes are tessellated here.
    void Collect(Engine& engine, const RenderView& view, bool shadows);
    // The opaque instances a shadow may reach, with the shadow map's lookup, and the others.
    void DrawShadowed(const RenderView& view, FrameStats& stats);
    void DrawUnshadowed(const RenderView& view, FrameStats& stats);
    void DrawTranslucent(const RenderView& view, FrameStats& stats);
    // The opaque instances whose shadows show this frame, for the shadow map:
    // fn(const MeshData&, const MeshInstance&, bool mirrored).
    template <class Fn>
    void ForEachCaster(Fn&& fn) const {
        for (int b = 0; b < batchCount_; ++b)
            if (batches_[b].variant & kCaster)
                for (const MeshInstance& i : batches_[b].instances)
                    fn(batches_[b].mesh->data, i, (batches_[b].variant & kMirrored) != 0);
    }
    bool HasCasters() const;
    // The world boxes of the last Collect's casters whose shadows show, and of what they fall on.
    const std::vector<Bounds>& casterBounds() const { return casterBounds_; }
    const std::vector<Bounds>& receiverBounds() const { return receiverBounds_; }

    // Every instance gathered by the last Collect, with its mesh: fn(const MeshData&, const MeshInstance&).
    template <class Fn>
    void ForEachInstance(Fn&& fn) const {
        for (int b = 0; b < batchCount_; ++b)
            if (!(batches_[b].variant & kCaster))
                for (const MeshInstance& i : batches_[b].instances) fn(batches_[b].mesh->data, i);
    }

private:
    enum Variant : int { kMirrored = 1, kTranslucent = 2, kUnshadowed = 4, kCaster = 8 };
    struct Batch {
        GpuMesh* mesh = nullptr;
        int variant = 0;
        std::size_t first = 0;  // index of its first instance in the uploaded buffer
        std::vector<MeshInstance> instances;
    };
    // An instance in view before it joins its batch.
    struct Seen {
        GpuMesh* mesh;
        MeshInstance instance;
        Bounds bounds;  // in the world
        int variant = 0;
        bool casts = false;      // opaque, and its renderer casts shadows
        bool receives = false;   // a caster's shadow may show on it
        bool castsHere = false;  // its shadow may show on another
        int capped = -1;         // whether another lies on it as a cap, once asked (-1 before)
    };

    WorldPass(const GlApi& gl, GlProgram program, GlProgram unshadowed);
    void FindShadows(const RenderView& view);
    bool Capped(Seen& body) const;
    Batch& BatchFor(GpuMesh& mesh, int variant);
    void Upload();
    void DrawWith(const GlProgram& program, int kind, const RenderView& view, FrameStats& stats);
    void DrawBatch(const Batch& batch, FrameStats& stats) const;

    const GlApi& gl_;
    GlProgram program_;
    GlProgram unshadowed_;
    MeshCache meshes_;
    GlBuffer instanceBuffer_;
    std::vector<Batch> batches_;  // the first batchCount_ are this frame's; the rest keep their memory
    int batchCount_ = 0;
    std::vector<Seen> seen_;  // this frame's, kept for their memory
    std::vector<Bounds> casterBounds_, receiverBounds_;
    std::vector<MeshInstance> staging_;
    std::uint32_t frame_ = 0;
};

}  // namespace vorla

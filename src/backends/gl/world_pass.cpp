// SPDX-License-Identifier: MIT
#include "backends/gl/world_pass.h"

#include <cmath>
#include <cstring>

#include "backends/gl/gl_shaders.h"
#include "platform/engine.h"
#include "platform/render/bounds.h"
#include "platform/render/material.h"
#include "platform/render/renderer.h"
#include "platform/scene_object.h"

namespace vorla {

namespace {

constexpr GLuint kFirstInstanceAttribute = 2;
constexpr int kInstanceVec4s = 7;  // four matrix columns, colour, bottom colour, params

float Determinant3(const Mat4& m) {
    const Vec3 x{m.m[0], m.m[1], m.m[2]}, y{m.m[4], m.m[5], m.m[6]}, z{m.m[8], m.m[9], m.m[10]};
    return Dot(x, Cross(y, z));
}

void Store(float* out, Color c) {
    out[0] = c.r;
    out[1] = c.g;
    out[2] = c.b;
    out[3] = c.a;
}

MeshInstance InstanceOf(const Mat4& world, const Material* material) {
    MeshInstance i{};
    std::memcpy(i.model, world.m, sizeof i.model);
    if (!material) {
        Store(i.color, Color::White());
        return i;
    }
    const Color color = material->color();
    Store(i.color, color);
    i.params[0] = material->GetFloat("_Metallic", 0.0f);
    if (material->HasProperty("_StartY") && material->HasProperty("_EndY")) {
        const Color shade{color.r * 0.5f, color.g * 0.5f, color.b * 0.5f, 1};
        Color bottom = material->GetColor("_BottomColor", shade);
        bottom.a = 1;
        Store(i.bottom, bottom);
        i.params[1] = material->GetFloat("_StartY");
        i.params[2] = material->GetFloat("_EndY");
    }
    return i;
}

}  // namespace

std::unique_ptr<WorldPass> WorldPass::Create(const GlApi& gl, GlslDialect dialect, std::string& error) {
    GlProgram program =
        GlProgram::Build(gl, dialect, "lit", shaders::kLitVertex, shaders::kLitFragment, error);
    if (!program.valid()) return nullptr;
    GlProgram unshadowed = BuildUnshadowed(gl, dialect, "lit without shadows", error);
    if (!unshadowed.valid()) return nullptr;
    return std::unique_ptr<WorldPass>(new WorldPass(gl, std::move(program), std::move(unshadowed)));
}

GlProgram WorldPass::BuildUnshadowed(const GlApi& gl, GlslDialect dialect, std::string_view name,
                                     std::string& error) {
    return GlProgram::Build(gl, dialect, name, std::string(shaders::kUnshadowedDefine) + shaders::kLitVertex,
                            shaders::kLitUnshadowedFragment, error);
}

WorldPass::WorldPass(const GlApi& gl, GlProgram program, GlProgram unshadowed)
    : gl_(gl),
      program_(std::move(program)),
      unshadowed_(std::move(unshadowed)),
      meshes_(gl),
      instanceBuffer_(gl) {}

WorldPass::Batch& WorldPass::BatchFor(GpuMesh& mesh, int variant) {
    if (mesh.frame != frame_) {
        mesh.frame = frame_;
        for (int& b : mesh.batch) b = -1;
    }
    if (mesh.batch[variant] < 0) {
        if (batchCount_ == static_cast<int>(batches_.size())) batches_.emplace_back();
        Batch& b = batches_[batchCount_];
        b.mesh = &mesh;
        b.variant = variant;
        b.instances.clear();
        mesh.batch[variant] = batchCount_++;
    }
    return batches_[mesh.batch[variant]];
}

void WorldPass::Collect(Engine& engine, const RenderView& view, bool shadows) {
    ++frame_;
    batchCount_ = 0;
    seen_.clear();
    if (!view.hasCamera) return;
    for (const Renderer* r : engine.render().renderers()) {
        if (!r->isActiveAndEnabled()) continue;
        const MeshDesc& desc = r->mesh();
        const Mat4& world = r->sceneObject().transform().localToWorld();
        const Bounds bounds = TransformBounds(world, desc.localBounds());
        if (!view.frustum.Intersects(bounds)) continue;
        const MeshRef& ref = meshes_.Get(desc);
        Seen seen{ref.mesh, InstanceOf(ref.fitted ? world * ref.fit : world, r->sharedMaterial().get()),
                  bounds};
        const bool translucent = seen.instance.color[3] < 0.999f;
        seen.variant = (Determinant3(world) < 0 ? kMirrored : 0) | (translucent ? kTranslucent : 0);
        seen.casts = r->castShadows && !translucent;
        seen_.push_back(seen);
    }
    casterBounds_.clear();
    receiverBounds_.clear();
    if (shadows) FindShadows(view);
    for (const Seen& s : seen_) {
        const bool unshadowed = !s.receives && !(s.variant & kTranslucent);
        BatchFor(*s.mesh, s.variant | (unshadowed ? kUnshadowed : 0)).instances.push_back(s.instance);
        if (s.castsHere) BatchFor(*s.mesh, kCaster | (s.variant & kMirrored)).instances.push_back(s.instance);
    }
    Upload();
}

namespace {

// The box that `caster`'s shadow sweeps through while it falls along `down` (a unit vector, pointing
// below the horizon) across the heights of `receiver`.
Bounds ShadowSweep(const Bounds& caster, const Bounds& receiver, Vec3 down) {
    const float drop = -down.y;
    const float t0 = std::fmax(0.0f, (caster.min().y - receiver.max().y) / drop);
    const float t1 = std::fmax(t0, (caster.max().y - receiver.min().y) / drop);
    const Vec3 a = caster.center + down * t0, b = caster.center + down * t1;
    const Vec3 lo{std::fmin(a.x, b.x), std::fmin(a.y, b.y), std::fmin(a.z, b.z)};
    const Vec3 hi{std::fmax(a.x, b.x), std::fmax(a.y, b.y), std::fmax(a.z, b.z)};
    return Bounds::FromMinMax(lo - caster.extents, hi + caster.extents);
}

// Whether `cap` lies on `body`'s top with the same outline, as a block's top slab on the block: its
// shadow can only fall on the top face it hides.
bool Caps(const Bounds& cap, const Bounds& body) {
    constexpr float kSame = 1e-2f;
    return std::fabs(cap.center.x - body.center.x) < kSame &&
           std::fabs(cap.center.z - body.center.z) < kSame &&
           std::fabs(cap.extents.x - body.extents.x) < kSame &&
           std::fabs(cap.extents.z - body.extents.z) < kSame && cap.min().y <= body.max().y + kSame;
}

// Whether `caster` can throw a shadow that shows on `receiver`. One no higher than the receiver's top
// could only shade a side face, where a block of the path meets the block beside it, and is left out.
bool Reaches(const Bounds& caster, const Bounds& receiver, Vec3 down) {
    constexpr float kAbove = 1e-3f;
    if (caster.max().y <= receiver.max().y + kAbove || Caps(caster, receiver)) return false;
    return ShadowSweep(caster, receiver, down).Intersects(receiver);
}

// Whether `caster` stands within `body`'s outline seen from above (the path's blocks stand square, so
// the box is the outline). Under a cap such a caster cannot shade the body: a ray from it either meets
// the cap's top or leaves the outline above the body, and a straight line cannot come back to its sides.
bool Within(const Bounds& caster, const Bounds& body) {
    return caster.min().x >= body.min().x && caster.max().x <= body.max().x &&
           caster.min().z >= body.min().z && caster.max().z <= body.max().z;
}

}  // namespace

bool WorldPass::Capped(Seen& body) const {
    if (body.capped < 0) {
        body.capped = 0;
        for (const Seen& s : seen_)
            if (&s != &body && Caps(s.bounds, body.bounds)) body.capped = 1;
    }
    return body.capped > 0;
}

// Which opaque instances a shadow can reach, and which casters throw one that shows. Only those go
// into the shadow map and only those pay for its lookup: a software rasteriser pays for each on every
// pixel, and most of the path's blocks need neither.
void WorldPass::FindShadows(const RenderView& view) {
    const Vec3 down = -view.lights[0].towards;
    constexpr float kLowestSun = 0.1f;  // a sun this near the horizon: every caster, every receiver
    const bool low = down.y > -kLowestSun;
    for (Seen& s : seen_) s.casts = s.casts && Distance(s.bounds.center, view.eye) < kShadowReach;
    for (Seen& receiver : seen_) {
        if (receiver.variant & kTranslucent) continue;
        for (Seen& caster : seen_)
            if (&caster != &receiver && caster.casts &&
                (low || (Reaches(caster.bounds, receiver.bounds, down) &&
                         !(Within(caster.bounds, receiver.bounds) && Capped(receiver)))))
                receiver.receives = caster.castsHere = true;
    }
    for (const Seen& s : seen_) {
        if (s.castsHere) casterBounds_.push_back(s.bounds);
        if (s.receives) receiverBounds_.push_back(s.bounds);
    }
}

void WorldPass::Upload() {
    staging_.clear();
    for (const int kind : {0, int{kTranslucent}})  // the casters' batches are drawn on the CPU
        for (int b = 0; b < batchCount_; ++b) {
            Batch& batch = batches_[b];
            if ((batch.variant & (kTranslucent | kCaster)) != kind) continue;
            batch.first = staging_.size();
            staging_.insert(staging_.end(), batch.instances.begin(), batch.instances.end());
        }
    if (staging_.empty()) return;
    gl_.BindBuffer(GL_ARRAY_BUFFER, instanceBuffer_.id());
    // New storage each time: the draws still queued keep theirs, so nothing waits for them.
    gl_.BufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(staging_.size() * sizeof(MeshInstance)),
                   staging_.data(), GL_STREAM_DRAW);
}

void WorldPass::DrawShadowed(const RenderView& view, FrameStats& stats) {
    // Without a shadow map, what would look it up draws as the rest does.
    DrawWith(view.hasShadow ? program_ : unshadowed_, 0, view, stats);
    gl_.FrontFace(GL_CW);
}

void WorldPass::DrawUnshadowed(const RenderView& view, FrameStats& stats) {
    DrawWith(unshadowed_, kUnshadowed, view, stats);
    gl_.FrontFace(GL_CW);
}

// See-through meshes (the far scenery, a ghost) take no shadows: the map holds only the casters whose
// shadows fall on something opaque.
void WorldPass::DrawTranslucent(const RenderView& view, FrameStats& stats) {
    DrawWith(unshadowed_, kTranslucent, view, stats);
    gl_.FrontFace(GL_CW);
}

// The batches of one kind (see-through, unshadowed, both or neither), with `program`.
void WorldPass::DrawWith(const GlProgram& program, int kind, const RenderView& view, FrameStats& stats) {
    bool begun = false;
    for (int b = 0; b < batchCount_; ++b) {
        const Batch& batch = batches_[b];
        if ((batch.variant & (kTranslucent | kUnshadowed | kCaster)) != kind) continue;
        if (!begun) {
            gl_.UseProgram(program.id());
            SetViewUniforms(gl_, program, view);
            begun = true;
        }
        DrawBatch(batch, stats);
    }
}

bool WorldPass::HasCasters() const {
    for (int b = 0; b < batchCount_; ++b)
        if (batches_[b].variant & kCaster) return true;
    return false;
}

void WorldPass::DrawBatch(const Batch& batch, FrameStats& stats) const {
    // Our meshes wind their front faces clockwise as seen on screen (left-handed world, y up).
    gl_.FrontFace((batch.variant & kMirrored) ? GL_CCW : GL_CW);
    gl_.BindVertexArray(batch.mesh->vao.id());
    gl_.BindBuffer(GL_ARRAY_BUFFER, instanceBuffer_.id());
    const std::size_t base = batch.first * sizeof(MeshInstance);
    for (int k = 0; k < kInstanceVec4s; ++k) {
        const GLuint location = kFirstInstanceAttribute + static_cast<GLuint>(k);
        gl_.EnableVertexAttribArray(location);
        gl_.VertexAttribPointer(
            location, 4, GL_FLOAT, GL_FALSE, sizeof(MeshInstance),
            reinterpret_cast<const void*>(base + static_cast<std::size_t>(k) * 4 * sizeof(float)));
        gl_.VertexAttribDivisor(location, 1);
    }
    const auto count = static_cast<GLsizei>(batch.instances.size());
    gl_.DrawElementsInstanced(GL_TRIANGLES, batch.mesh->indexCount, GL_UNSIGNED_INT, nullptr, count);
    ++stats.drawCalls;
    stats.triangles += static_cast<std::int64_t>(batch.mesh->indexCount / 3) * count;
}

}  // namespace vorla

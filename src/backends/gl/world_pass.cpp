// SPDX-License-Identifier: MIT
#include "backends/gl/world_pass.h"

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
    return std::unique_ptr<WorldPass>(new WorldPass(gl, std::move(program)));
}

WorldPass::WorldPass(const GlApi& gl, GlProgram program)
    : gl_(gl), program_(std::move(program)), meshes_(gl), instanceBuffer_(gl) {}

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

void WorldPass::Collect(Engine& engine, const RenderView& view) {
    ++frame_;
    batchCount_ = 0;
    if (!view.hasCamera) return;
    for (const Renderer* r : engine.render().renderers()) {
        if (!r->isActiveAndEnabled()) continue;
        const MeshDesc& desc = r->mesh();
        const Mat4& world = r->sceneObject().transform().localToWorld();
        if (!view.frustum.Intersects(TransformBounds(world, desc.localBounds()))) continue;
        const MeshRef& ref = meshes_.Get(desc);
        const MeshInstance instance =
            InstanceOf(ref.fitted ? world * ref.fit : world, r->sharedMaterial().get());
        const int variant = (Determinant3(world) < 0 ? kMirrored : 0) |
                            (instance.color[3] < 0.999f ? kTranslucent : 0) |
                            (r->castShadows ? 0 : kNoShadow);
        BatchFor(*ref.mesh, variant).instances.push_back(instance);
    }
    Upload();
}

void WorldPass::Upload() {
    staging_.clear();
    for (bool translucent : {false, true})
        for (int b = 0; b < batchCount_; ++b) {
            Batch& batch = batches_[b];
            if (((batch.variant & kTranslucent) != 0) != translucent) continue;
            batch.first = staging_.size();
            staging_.insert(staging_.end(), batch.instances.begin(), batch.instances.end());
        }
    if (staging_.empty()) return;
    gl_.BindBuffer(GL_ARRAY_BUFFER, instanceBuffer_.id());
    // New storage each time: the draws still queued keep theirs, so nothing waits for them.
    gl_.BufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(staging_.size() * sizeof(MeshInstance)),
                   staging_.data(), GL_STREAM_DRAW);
}

void WorldPass::DrawOpaque(const RenderView& view, FrameStats& stats) { Draw(view, false, stats); }

void WorldPass::DrawTranslucent(const RenderView& view, FrameStats& stats) { Draw(view, true, stats); }

void WorldPass::Draw(const RenderView& view, bool translucent, FrameStats& stats) {
    bool begun = false;
    for (int b = 0; b < batchCount_; ++b) {
        const Batch& batch = batches_[b];
        if (((batch.variant & kTranslucent) != 0) != translucent) continue;
        if (!begun) {
            gl_.UseProgram(program_.id());
            SetViewUniforms(gl_, program_, view);
            begun = true;
        }
        DrawBatch(batch, stats);
    }
    gl_.FrontFace(GL_CW);
}

void WorldPass::DrawCasters(FrameStats& stats) const {
    for (int b = 0; b < batchCount_; ++b)
        if (!(batches_[b].variant & (kTranslucent | kNoShadow))) DrawBatch(batches_[b], stats);
    gl_.FrontFace(GL_CW);
}

bool WorldPass::HasCasters() const {
    for (int b = 0; b < batchCount_; ++b)
        if (!(batches_[b].variant & (kTranslucent | kNoShadow))) return true;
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

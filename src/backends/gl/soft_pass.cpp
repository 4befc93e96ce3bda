#include "backends/gl/soft_pass.h"

#include <cmath>

#include "backends/gl/gl_shaders.h"
#include "platform/animation/particle_system.h"
#include "platform/engine.h"
#include "platform/physics/physics_world.h"
#include "platform/render/renderer.h"
#include "platform/scene_object.h"

namespace vorla {

namespace {

constexpr float kShadowAlpha = 0.42f;
constexpr float kShadowFadeHeight = 8.0f;  // above the ground, the shadow is gone
constexpr float kRayLift = 0.3f;           // the ray starts this far above the feet
constexpr float kRayLength = 30.0f;

std::uint8_t Byte(float v) { return static_cast<std::uint8_t>(std::lround(Clamp01(v) * 255.0f)); }

bool IsWithin(const SceneObject* object, const SceneObject& root) {
    for (; object; object = object->parent())
        if (object == &root) return true;
    return false;
}

// Half the width of what the object shows, from its renderers' boxes.
float FootprintRadius(const SceneObject& runner, std::vector<Renderer*>& renderers) {
    float radius = 0;
    renderers.clear();
    runner.GetComponentsInChildren(renderers, /*includeInactive=*/false);
    const Vec3 feet = runner.transform().position();
    for (const Renderer* r : renderers) {
        if (!r->isActiveAndEnabled()) continue;
        const Bounds b = r->bounds();
        radius = std::fmax(radius, std::fmax(std::fabs(b.center.x - feet.x) + b.extents.x,
                                             std::fabs(b.center.z - feet.z) + b.extents.z));
    }
    return radius > 0 ? Clamp(radius, 0.25f, 2.0f) : 0.5f;
}

// The ray meets colliders, and what shows may stand a little proud of them (grass on a block): the
// shadow goes on the highest top, just above the hit, of what the hit object shows there.
float VisibleTop(const SceneObject& hitObject, Vec3 point, std::vector<Renderer*>& renderers) {
    constexpr float kReach = 0.3f;
    float top = point.y;
    renderers.clear();
    hitObject.GetComponentsInChildren(renderers, /*includeInactive=*/false);
    for (const Renderer* r : renderers) {
        if (!r->isActiveAndEnabled()) continue;
        const Bounds b = r->bounds();
        const Vec3 lo = b.min(), hi = b.max();
        if (point.x < lo.x || point.x > hi.x || point.z < lo.z || point.z > hi.z) continue;
        if (hi.y > top && hi.y <= point.y + kReach) top = hi.y;
    }
    return top;
}

}  // namespace

std::unique_ptr<SoftPass> SoftPass::Create(const GlApi& gl, GlslDialect dialect, QuadIndices& quads,
                                           std::string& error) {
    GlProgram program =
        GlProgram::Build(gl, dialect, "soft", shaders::kSoftVertex, shaders::kSoftFragment, error);
    if (!program.valid()) return nullptr;
    return std::unique_ptr<SoftPass>(new SoftPass(gl, std::move(program), quads));
}

SoftPass::SoftPass(const GlApi& gl, GlProgram program, QuadIndices& quads)
    : gl_(gl), program_(std::move(program)), quads_(quads), vao_(gl), vertices_(gl) {
    gl_.BindVertexArray(vao_.id());
    gl_.BindBuffer(GL_ARRAY_BUFFER, vertices_.id());
    gl_.EnableVertexAttribArray(0);
    gl_.VertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex), nullptr);
    gl_.EnableVertexAttribArray(1);
    gl_.VertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                            reinterpret_cast<const void*>(3 * sizeof(float)));
    gl_.EnableVertexAttribArray(2);
    gl_.VertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(Vertex),
                            reinterpret_cast<const void*>(5 * sizeof(float)));
    gl_.BindVertexArray(0);
}

void SoftPass::DrawShadows(Engine& engine, const RenderView& view, FrameStats& stats) {
    staging_.clear();
    runners_.clear();
    engine.ForEachObject([this](SceneObject& o) {
        if (o.activeInHierarchy() && o.CompareTag("Player")) runners_.push_back(&o);
    });
    for (const SceneObject* runner : runners_) AddShadow(engine, *runner);
    Flush(view, 0.15f, stats);
}

void SoftPass::AddShadow(Engine& engine, const SceneObject& runner) {
    const Vec3 feet = runner.transform().position();
    RaycastHit hit;
    if (!engine.physics().Raycast(feet + Vec3{0, kRayLift, 0}, {0, -1, 0}, kRayLength, hit)) return;
    if (IsWithin(hit.sceneObject, runner)) return;
    const float height = std::fmax(feet.y - hit.point.y, 0.0f);
    const float strength = 1.0f - height / kShadowFadeHeight;
    if (strength <= 0) return;
    const float radius = FootprintRadius(runner, renderers_) * (1.0f + 0.06f * height);
    const Vec3 n = Normalize(hit.normal);
    const Vec3 side = Normalize(Cross(n, std::fabs(n.x) < 0.9f ? Vec3::Right() : Vec3::Forward()));
    const Vec3 across = Cross(side, n);
    Vec3 at = hit.point;
    if (hit.sceneObject) at.y = VisibleTop(*hit.sceneObject, hit.point, renderers_);
    AddQuad(at + n * 0.02f, side * radius, across * radius, {0.05f, 0.05f, 0.1f, kShadowAlpha * strength});
}

void SoftPass::DrawParticles(Engine& engine, const RenderView& view, FrameStats& stats) {
    staging_.clear();
    for (const ParticleSystem* system : engine.render().animation().particleSystems()) {
        if (system->particleCount() == 0 || !system->isActiveAndEnabled()) continue;
        const Mat4& toWorld = system->sceneObject().transform().localToWorld();
        for (const Particle& p : system->particles()) {
            const Vec3 at = system->worldSpace ? p.position : toWorld.TransformPoint(p.position);
            const float half = p.size * 0.5f;
            AddQuad(at, view.right * half, view.up * half, p.color);
        }
    }
    Flush(view, 0.45f, stats);
}

void SoftPass::AddQuad(Vec3 center, Vec3 ax, Vec3 ay, Color color) {
    const std::uint8_t rgba[4] = {Byte(color.r), Byte(color.g), Byte(color.b), Byte(color.a)};
    for (int corner = 0; corner < 4; ++corner) {
        const float u = (corner & 1) ? 1.0f : -1.0f, v = (corner & 2) ? 1.0f : -1.0f;
        const Vec3 p = center + ax * u + ay * v;
        staging_.push_back({p.x, p.y, p.z, u, v, {rgba[0], rgba[1], rgba[2], rgba[3]}});
    }
}

void SoftPass::Flush(const RenderView& view, float softness, FrameStats& stats) {
    if (staging_.empty()) return;
    const std::size_t quads = staging_.size() / 4;
    gl_.UseProgram(program_.id());
    SetViewUniforms(gl_, program_, view);
    gl_.Uniform1f(program_.Uniform("uSoftness"), softness);
    gl_.BindVertexArray(vao_.id());
    quads_.Bind(quads);
    gl_.BindBuffer(GL_ARRAY_BUFFER, vertices_.id());
    if (staging_.size() > capacity_) {
        capacity_ = staging_.size() * 2;
        gl_.BufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(capacity_ * sizeof(Vertex)), nullptr,
                       GL_DYNAMIC_DRAW);
    }
    gl_.BufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(staging_.size() * sizeof(Vertex)),
                      staging_.data());
    gl_.DrawElements(GL_TRIANGLES, QuadIndices::Count(quads), GL_UNSIGNED_INT, nullptr);
    ++stats.drawCalls;
    stats.triangles += static_cast<std::int64_t>(quads * 2);
}

}  // namespace vorla

// SPDX-License-Identifier: MIT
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

// Shadows and particles share one path: each Draw method clears staging_, appends quads in world
// space, four vertices apiece, and ends in Flush, which uploads the whole batch and issues a
// single draw. A second batch can't be started before the first is flushed, since both use the
// same staging list. Shadows are placed by a downward ray, then faded with height and cut to the
// top they land on; particles take the camera's axes instead.
constexpr float kShadowAlpha = 0.42f;
constexpr float kShadowFadeHeight = 8.0f;  // above the ground, the shadow is gone
constexpr float kRayLift = 0.3f;           // the ray starts this far above the feet
constexpr float kRayLength = 30.0f;

// Clamping comes before the cast, so a colour above 1 saturates instead of wrapping. The result is
// rounded: 0.42 gives 107.1, stored as 107.
std::uint8_t Byte(float v) { return static_cast<std::uint8_t>(std::lround(Clamp01(v) * 255.0f)); }

// Walks up the parents, counting the root itself as within. A null object gives false, so a hit
// with no object is not taken for the runner.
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
        // Measured from the feet, not from the box's centre, because the disc is centred under the
        // feet: a box 0.1 off to the side with an extent of 0.4 needs a radius of 0.5.
        radius = std::fmax(radius, std::fmax(std::fabs(b.center.x - feet.x) + b.extents.x,
                                             std::fabs(b.center.z - feet.z) + b.extents.z));
    }
    // With nothing visible to measure the radius falls back to 0.5.
    return radius > 0 ? Clamp(radius, 0.25f, 2.0f) : 0.5f;
}

// The top a shadow lies on: its height, and its extent in x and z, beyond which the shadow falls off.
struct Surface {
    float y;
    float x0 = -1e30f, x1 = 1e30f, z0 = -1e30f, z1 = 1e30f;
};

// The ray meets colliders, and what shows may stand a little proud of them (grass on a block): the
// shadow goes on the highest top, just above the hit, of what the hit object shows there.
Surface SurfaceUnder(const SceneObject& hitObject, Vec3 point, std::vector<Renderer*>& renderers) {
    constexpr float kReach = 0.3f, kSlack = 1e-3f;
    // If no renderer qualifies, this stays as it is: the collider's own height with unbounded
    // sides, so the disc is not cut.
    Surface surface{point.y};
    bool found = false;
    renderers.clear();
    hitObject.GetComponentsInChildren(renderers, /*includeInactive=*/false);
    for (const Renderer* r : renderers) {
        if (!r->isActiveAndEnabled()) continue;
        const Bounds b = r->bounds();
        const Vec3 lo = b.min(), hi = b.max();
        if (point.x < lo.x || point.x > hi.x || point.z < lo.z || point.z > hi.z) continue;
        // For a hit at height 1, tops from 0.999 to 1.3 qualify. Of two at 1.1 and 1.2 the second
        // wins, while one at 1.5 is passed over as too far above the hit. Equal tops keep the
        // first found.
        if (hi.y < point.y - kSlack || hi.y > point.y + kReach || (found && hi.y <= surface.y)) continue;
        surface = {hi.y, lo.x, hi.x, lo.z, hi.z};
        found = true;
    }
    return surface;
}

}  // namespace

std::unique_ptr<SoftPass> SoftPass::Create(const GlApi& gl, GlslDialect dialect, QuadIndices& quads,
                                           std::string& error) {
    GlProgram program =
        GlProgram::Build(gl, dialect, "soft", shaders::kSoftVertex, shaders::kSoftFragment, error);
    if (!program.valid()) return nullptr;
    // The constructor is private, so std::make_unique could not call it.
    return std::unique_ptr<SoftPass>(new SoftPass(gl, std::move(program), quads));
}

SoftPass::SoftPass(const GlApi& gl, GlProgram program, QuadIndices& quads)
    : gl_(gl), program_(std::move(program)), quads_(quads), vao_(gl), vertices_(gl) {
    gl_.BindVertexArray(vao_.id());
    gl_.BindBuffer(GL_ARRAY_BUFFER, vertices_.id());
    gl_.EnableVertexAttribArray(0);
    // The three attributes mirror Vertex: position at byte 0, u and v at byte 12, colour at byte
    // 20, normalised from bytes to [0, 1]. Each call also records the buffer bound at that moment,
    // so vertices_ must be bound first, and a change to Vertex needs the same change here.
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
    // Starting above the feet keeps ground level with them, or slightly over them, in the ray's
    // path. A miss leaves the runner without a shadow.
    if (!engine.physics().Raycast(feet + Vec3{0, kRayLift, 0}, {0, -1, 0}, kRayLength, hit)) return;
    if (IsWithin(hit.sceneObject, runner)) return;
    const float height = std::fmax(feet.y - hit.point.y, 0.0f);
    // Four units up, the strength is 0.5, so alpha is 0.21 and the radius grows by 24%. From eight
    // units up nothing is drawn, although the ray reaches further.
    const float strength = 1.0f - height / kShadowFadeHeight;
    if (strength <= 0) return;
    const float radius = FootprintRadius(runner, renderers_) * (1.0f + 0.06f * height);
    const Color color{0.05f, 0.05f, 0.1f, kShadowAlpha * strength};
    const Vec3 n = Normalize(hit.normal);
    // Slopes steeper than about 18 degrees get a whole disc lying in the surface's plane. The
    // helper axis is switched when the normal is close to the x axis, as a cross product of
    // near-parallel vectors would give no usable side. The 0.02 lift keeps the quad from fighting
    // the surface for depth.
    if (n.y < 0.95f || !hit.sceneObject) {
        const Vec3 side = Normalize(Cross(n, std::fabs(n.x) < 0.9f ? Vec3::Right() : Vec3::Forward()));
        AddQuad(hit.point + n * 0.02f, side * radius, Cross(side, n) * radius, color);
        return;
    }
    // On a top, the disc is cut at its edges rather than hang over them into the sky.
    const Surface top = SurfaceUnder(*hit.sceneObject, hit.point, renderers_);
    const Vec3 c = hit.point;
    const float x0 = std::fmax(c.x - radius, top.x0), x1 = std::fmin(c.x + radius, top.x1);
    const float z0 = std::fmax(c.z - radius, top.z0), z1 = std::fmin(c.z + radius, top.z1);
    if (x0 >= x1 || z0 >= z1) return;
    const float y = top.y + 0.02f;
    const Vec3 corners[4] = {{x0, y, z0}, {x1, y, z0}, {x0, y, z1}, {x1, y, z1}};
    // u and v come from the distance to the uncut disc's centre, so cutting crops the disc instead
    // of squeezing it: with a radius of 1 and an edge 0.4 to the right, that side ends at u = 0.4.
    for (const Vec3& p : corners) AddVertex(p, (p.x - c.x) / radius, (p.z - c.z) / radius, color);
}

void SoftPass::DrawParticles(Engine& engine, const RenderView& view, FrameStats& stats) {
    staging_.clear();
    for (const ParticleSystem* system : engine.render().animation().particleSystems()) {
        if (system->particleCount() == 0 || !system->isActiveAndEnabled()) continue;
        const Mat4& toWorld = system->sceneObject().transform().localToWorld();
        for (const Particle& p : system->particles()) {
            // Only the position goes through the system's transform; the size is used as it is.
            const Vec3 at = system->worldSpace ? p.position : toWorld.TransformPoint(p.position);
            const float half = p.size * 0.5f;
            AddQuad(at, view.right * half, view.up * half, p.color);
        }
    }
    Flush(view, 0.45f, stats);
}

void SoftPass::AddQuad(Vec3 center, Vec3 ax, Vec3 ay, Color color) {
    for (int corner = 0; corner < 4; ++corner) {
        // Bit 0 picks the right side and bit 1 the top, which yields the corner order that
        // AddVertex expects.
        const float u = (corner & 1) ? 1.0f : -1.0f, v = (corner & 2) ? 1.0f : -1.0f;
        AddVertex(center + ax * u + ay * v, u, v, color);
    }
}

void SoftPass::AddVertex(Vec3 p, float u, float v, Color color) {
    staging_.push_back({p.x, p.y, p.z, u, v, {Byte(color.r), Byte(color.g), Byte(color.b), Byte(color.a)}});
}

void SoftPass::Flush(const RenderView& view, float softness, FrameStats& stats) {
    if (staging_.empty()) return;
    const std::size_t quads = staging_.size() / 4;
    gl_.UseProgram(program_.id());
    SetViewUniforms(gl_, program_, view);
    gl_.Uniform1f(program_.Uniform("uSoftness"), softness);
    // GL keeps the index buffer binding in the vertex array object, so the array is bound before
    // the indices.
    gl_.BindVertexArray(vao_.id());
    quads_.Bind(quads);
    gl_.BindBuffer(GL_ARRAY_BUFFER, vertices_.id());
    // New storage each time: the draws still queued keep theirs, so nothing waits for them.
    gl_.BufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(staging_.size() * sizeof(Vertex)),
                   staging_.data(), GL_STREAM_DRAW);
    gl_.DrawElements(GL_TRIANGLES, QuadIndices::Count(quads), GL_UNSIGNED_INT, nullptr);
    ++stats.drawCalls;
    stats.triangles += static_cast<std::int64_t>(quads * 2);
}

}  // namespace vorla

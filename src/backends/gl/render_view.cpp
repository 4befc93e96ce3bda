// SPDX-License-Identifier: MIT
#include "backends/gl/render_view.h"

#include "platform/engine.h"
#include "platform/render/light.h"
#include "platform/scene_object.h"

namespace vorla {

namespace {

// Gribb and Hartmann, "Fast Extraction of Viewing Frustum Planes from the World-View-Projection
// Matrix", for clip depth in [-w, w].
Frustum FrustumOf(const Mat4& m) {
    // The matrix is stored by columns, so element i of row r sits at i * 4 + r.
    auto row = [&](int r, int i) { return m.m[i * 4 + r]; };
    Frustum f{};
    for (int i = 0; i < 4; ++i) {
        // A point is inside this plane when x >= -w, that is when row 3 plus row 0, applied to it,
        // is not negative. The other five follow the same pattern. The planes aren't normalized,
        // so the sign of the result is meaningful but its size is not a distance.
        f.planes[0][i] = row(3, i) + row(0, i);
        f.planes[1][i] = row(3, i) - row(0, i);
        f.planes[2][i] = row(3, i) + row(1, i);
        f.planes[3][i] = row(3, i) - row(1, i);
        f.planes[4][i] = row(3, i) + row(2, i);
        f.planes[5][i] = row(3, i) - row(2, i);
    }
    return f;
}

Vec3 Rgb(Color c, float scale = 1) { return {c.r * scale, c.g * scale, c.b * scale}; }

void CollectLights(Engine& engine, RenderView& view) {
    int n = 0;
    for (const Light* light : engine.render().lights()) {
        if (n == RenderView::kMaxLights) break;
        // Skipped before n moves on, so a disabled light takes none of the limited slots.
        if (!light->isActiveAndEnabled()) continue;
        view.lights[n++] = {-Normalize(light->direction()), Rgb(light->color, light->intensity)};
    }
    // A scene without a light (a menu) still gets its shapes from a light above and in front.
    if (n == 0) view.lights[0] = {Normalize(Vec3{0.3f, 1.0f, -0.5f}), {0.75f, 0.75f, 0.72f}};
}

}  // namespace

RenderView MakeView(Engine& engine, int width, int height) {
    RenderView view;
    view.width = width;
    view.height = height;
    view.settings = engine.render().settings();
    CollectLights(engine, view);
    const Camera* camera = engine.render().mainCamera();
    // The size, settings and lights are already filled in here. Returning now also keeps a zero
    // height out of the aspect division.
    if (!camera || width <= 0 || height <= 0) return view;
    view.hasCamera = true;
    const Transform& t = camera->transform();
    const float aspect = static_cast<float>(width) / static_cast<float>(height);
    const Mat4 projection =
        Mat4::Perspective(camera->fieldOfView, aspect, camera->nearClipPlane, camera->farClipPlane);
    const Vec3 shake = view.settings.reducedMotion ? Vec3{} : view.settings.viewShake;
    // Moving the world by -shake equals moving the camera by shake, which is why the eye below
    // adds it. With the camera at x 5 and a shake of 0.1, a point at 5.1 lands where 5.0 was.
    view.viewProj = projection * camera->viewMatrix() * Mat4::Trs(-shake, Quat::Identity(), Vec3::One());
    view.eye = t.position() + shake;
    view.right = t.rotation().Rotate(Vec3::Right());
    view.up = t.rotation().Rotate(Vec3::Up());
    // Taken from the shaken matrix, so culling agrees with what is drawn.
    view.frustum = FrustumOf(view.viewProj);
    view.fieldOfView = camera->fieldOfView;
    view.aspect = aspect;
    view.nearClip = camera->nearClipPlane;
    view.farClip = camera->farClipPlane;
    return view;
}

// The Uniform calls write to the program in use, so the caller must have made `program` current
// with UseProgram first.
void SetViewUniforms(const GlApi& gl, const GlProgram& program, const RenderView& view) {
    const RenderSettings& s = view.settings;
    gl.UniformMatrix4fv(program.Uniform("uViewProj"), 1, GL_FALSE, view.viewProj.m);
    gl.Uniform3f(program.Uniform("uEye"), view.eye.x, view.eye.y, view.eye.z);
    gl.Uniform2f(program.Uniform("uFog"), s.fogStart, s.fogEnd);
    gl.Uniform3f(program.Uniform("uFogColor"), s.fogColor.r, s.fogColor.g, s.fogColor.b);
    gl.Uniform3f(program.Uniform("uSkyTop"), s.skyTopColor.r, s.skyTopColor.g, s.skyTopColor.b);
    gl.Uniform3f(program.Uniform("uSkyBottom"), s.skyBottomColor.r, s.skyBottomColor.g, s.skyBottomColor.b);
    gl.Uniform3f(program.Uniform("uAmbient"), s.ambientColor.r, s.ambientColor.g, s.ambientColor.b);
    gl.UniformMatrix4fv(program.Uniform("uShadowMatrix"), 1, GL_FALSE, view.shadowMatrix.m);
    // A sampler uniform holds the number of a texture unit, not the name of a texture.
    gl.Uniform1i(program.Uniform("uShadowMap"), RenderView::kShadowTextureUnit);
    // GL takes a vec3 array as tightly packed floats, so the green of light 1 goes to colors[4].
    float towards[3 * RenderView::kMaxLights], colors[3 * RenderView::kMaxLights];
    for (int i = 0; i < RenderView::kMaxLights; ++i)
        for (int k = 0; k < 3; ++k) {
            towards[i * 3 + k] = view.lights[i].towards[k];
            colors[i * 3 + k] = view.lights[i].color[k];
        }
    // Every slot is sent, filled or not, so a program that served another view keeps none of its
    // lights.
    gl.Uniform3fv(program.Uniform("uLightDir"), RenderView::kMaxLights, towards);
    gl.Uniform3fv(program.Uniform("uLightColor"), RenderView::kMaxLights, colors);
}

}  // namespace vorla

// SPDX-License-Identifier: MIT
// What one frame is drawn from: the main camera's matrices and frustum for the framebuffer's aspect,
// the scene's lights (a soft default one when it has none) and its sky and fog settings.
#pragma once

#include "backends/gl/gl_program.h"
#include "platform/math.h"
#include "platform/render/camera.h"
#include "platform/render/render_world.h"

namespace vorla {

class Engine;

struct DirectionalLight {
    Vec3 towards;  // unit vector pointing to the light
    Vec3 color;    // colour times intensity
};

struct RenderView {
    static constexpr int kMaxLights = 2;

    bool hasCamera = false;
    int width = 0, height = 0;
    Mat4 viewProj;
    Vec3 eye;
    Vec3 right{1, 0, 0}, up{0, 1, 0};  // the camera's axes, for quads that face it
    Frustum frustum{};
    RenderSettings settings;
    DirectionalLight lights[kMaxLights]{};
};

RenderView MakeView(Engine& engine, int width, int height);

// Sets the uniforms of the view that the program declares (the others are skipped by GL).
void SetViewUniforms(const GlApi& gl, const GlProgram& program, const RenderView& view);

}  // namespace vorla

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
    static constexpr int kShadowTextureUnit = 1;  // the interface's atlas keeps unit 0

    bool hasCamera = false;
    int width = 0, height = 0;
    Mat4 viewProj;
    Vec3 eye;
    Vec3 right{1, 0, 0}, up{0, 1, 0};  // the camera's axes, for quads that face it
    Frustum frustum{};
    float fieldOfView = 60, aspect = 1, nearClip = 0.3f, farClip = 1000;
    // World to the shadow map's [0, 1] cube, set by the shadow pass when it drew one this frame.
    Mat4 shadowMatrix;
    bool hasShadow = false;
    RenderSettings settings;
    DirectionalLight lights[kMaxLights]{};
};

RenderView MakeView(Engine& engine, int width, int height);

// Sets the uniforms of the view that the program declares (the others are skipped by GL).
void SetViewUniforms(const GlApi& gl, const GlProgram& program, const RenderView& view);

}  // namespace vorla

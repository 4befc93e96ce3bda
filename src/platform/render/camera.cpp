// SPDX-License-Identifier: MIT
#include "platform/render/camera.h"

#include <cmath>

#include "platform/engine.h"
#include "platform/input.h"
#include "platform/render/render_world.h"

namespace vorla {

namespace {

// Keeps the divide finite for a point in the camera's own plane.
float SafeDepth(float w) {
    constexpr float kMin = 1e-6f;
    if (std::fabs(w) >= kMin) return w;
    return w < 0 ? -kMin : kMin;
}

}  // namespace

bool Frustum::Intersects(const Bounds& box) const {
    const Vec3 c = box.center, e = box.extents;
    for (const auto& p : planes) {
        const float distance = p[0] * c.x + p[1] * c.y + p[2] * c.z + p[3];
        const float reach = std::fabs(p[0]) * e.x + std::fabs(p[1]) * e.y + std::fabs(p[2]) * e.z;
        if (distance + reach < 0) return false;
    }
    return true;
}

Camera* Camera::main() { return Engine::HasCurrent() ? Engine::Current().render().mainCamera() : nullptr; }

float Camera::aspect() const {
    const int h = Input::screenHeight();
    return h > 0 ? static_cast<float>(Input::screenWidth()) / static_cast<float>(h) : 1.0f;
}

Mat4 Camera::viewMatrix() const { return Mat4::View(transform().position(), transform().rotation()); }

Mat4 Camera::projectionMatrix() const {
    return Mat4::Perspective(fieldOfView, aspect(), nearClipPlane, farClipPlane);
}

Vec3 Camera::WorldToViewportPoint(Vec3 world) const {
    const Vec3 v = viewMatrix().TransformPoint(world);
    const float k = 1.0f / std::tan(fieldOfView * kDegToRad * 0.5f);
    const float w = SafeDepth(v.z);
    return {0.5f + 0.5f * (k / aspect()) * v.x / w, 0.5f + 0.5f * k * v.y / w, v.z};
}

Vec3 Camera::WorldToScreenPoint(Vec3 world) const {
    const Vec3 p = WorldToViewportPoint(world);
    return {p.x * static_cast<float>(Input::screenWidth()), p.y * static_cast<float>(Input::screenHeight()),
            p.z};
}

// Planes from the rows of projection * view (Gribb and Hartmann, "Fast Extraction of Viewing Frustum
// Planes from the World-View-Projection Matrix"), for clip depth in [-w, w].
Frustum Camera::frustum() const {
    const Mat4 m = projectionMatrix() * viewMatrix();
    auto row = [&](int r, int i) { return m.m[i * 4 + r]; };
    Frustum f;
    for (int i = 0; i < 4; ++i) {
        f.planes[0][i] = row(3, i) + row(0, i);  // left
        f.planes[1][i] = row(3, i) - row(0, i);  // right
        f.planes[2][i] = row(3, i) + row(1, i);  // bottom
        f.planes[3][i] = row(3, i) - row(1, i);  // top
        f.planes[4][i] = row(3, i) + row(2, i);  // near
        f.planes[5][i] = row(3, i) - row(2, i);  // far
    }
    return f;
}

void Camera::OnAttach() { sceneObject().engine().render().Add(*this); }

void Camera::OnDetach() { sceneObject().engine().render().Remove(*this); }

}  // namespace vorla

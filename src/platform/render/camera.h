// SPDX-License-Identifier: MIT
// A perspective camera looking along its object's forward (+z). Its aspect follows the screen.
//
// Viewport coordinates run from (0, 0) at the bottom left to (1, 1) at the top right of the screen; z
// is the distance in front of the camera along its forward, negative behind it. A point behind the
// camera goes through the same perspective divide, so it lands mirrored (a point below and behind
// maps high above the top): the game relies on that to notice objects that passed under the camera.
#pragma once

#include "platform/component.h"
#include "platform/math.h"
#include "platform/render/bounds.h"

namespace vorla {

// Six planes (a, b, c, d) with a*x + b*y + c*z + d >= 0 inside.
struct Frustum {
    float planes[6][4];

    // Conservative: a box near a corner of the frustum may count as inside.
    bool Intersects(const Bounds& box) const;
};

class Camera : public Component {
public:
    float fieldOfView = 60.0f;  // vertical, degrees
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000.0f;
    Color backgroundColor{0.45f, 0.7f, 0.95f, 1.0f};

    // The first enabled camera tagged "MainCamera", else the first enabled camera, else any camera;
    // null when there is none.
    static Camera* main();

    // Width over height of the screen.
    float aspect() const;
    Vec3 WorldToViewportPoint(Vec3 world) const;
    // The same in pixels, (0, 0) bottom left.
    Vec3 WorldToScreenPoint(Vec3 world) const;

    Mat4 viewMatrix() const;
    Mat4 projectionMatrix() const;
    Frustum frustum() const;
    bool Sees(const Bounds& box) const { return frustum().Intersects(box); }

protected:
    void OnAttach() override;
    void OnDetach() override;
};

}  // namespace vorla

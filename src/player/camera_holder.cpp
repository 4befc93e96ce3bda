// SPDX-License-Identifier: MIT
#include "player/camera_holder.h"

#include "platform/input.h"

namespace vorla {

namespace {

// Turns pointer drags into a yaw in x and a pitch in y, and the wheel into currDistance; Place
// then sets the camera that far behind its own facing direction, so it looks at Holder. The first
// frame seeds both angles from the authored pose, so a drag continues from there.
constexpr float kMinDistance = 2.0f;
constexpr float kWheelZoom = -20.0f;
constexpr float kDragScale = 0.02f;
// The top-left corner holds the menu's own controls; drags that start there are theirs.
constexpr float kReservedWidth = 380.0f;
constexpr float kReservedHeight = 250.0f;
constexpr float kReferenceDpi = 200.0f;

// Euler angles read back in 0..360; a pitch a little below the horizon must stay negative to clamp.
float SignedAngle(float degrees) { return degrees > 180.0f ? degrees - 360.0f : degrees; }

bool InReservedCorner() {
    // At 400 dpi s is 2 and the corner spans 760 by 500 pixels; the subtraction measures down from
    // the top edge.
    const float s = Input::dpi() < kReferenceDpi ? 1.0f : Input::dpi() / kReferenceDpi;
    const Vec2 pointer = Input::PointerPosition();
    return pointer.x < kReservedWidth * s &&
           static_cast<float>(Input::screenHeight()) - pointer.y < kReservedHeight * s;
}

}  // namespace

// Folds one turn at most before clamping: with limits -20 and 80, 370 becomes 10 and -50 becomes
// -20.
float CameraHolder::ClampAngle(float angle, float min, float max) {
    if (angle < -360.0f) angle += 360.0f;
    if (angle > 360.0f) angle -= 360.0f;
    return Clamp(angle, min, max);
}

void CameraHolder::OnFirstFrame() {
    const Vec3 euler = transform().eulerAngles();
    x = euler.y;
    y = SignedAngle(euler.x);
}

void CameraHolder::OnLateFrame() {
    if (currDistance < kMinDistance) currDistance = kMinDistance;
    currDistance += Input::Axis("Mouse ScrollWheel") * kWheelZoom;

    if (Holder && (Input::Button(0) || Input::Button(1))) {
        // This return skips the zoom check too, but prevDistance still differs then, so a later
        // frame places the new distance.
        if (InReservedCorner()) return;
        Input::SetCursorVisible(false);
        Input::SetCursorLocked(true);
        x += Input::Axis("Mouse X") * xRotate * kDragScale;
        y -= Input::Axis("Mouse Y") * yRotate * kDragScale;
        y = ClampAngle(y, yMinLimit, yMaxLimit);
        Place();
    } else {
        Input::SetCursorVisible(true);
        Input::SetCursorLocked(false);
    }

    if (prevDistance != currDistance) {
        prevDistance = currDistance;
        Place();
    }
}

void CameraHolder::Place() {
    if (!Holder) return;
    const Quat rotation = Quat::Euler({y, x, 0});
    transform().SetRotation(rotation);
    transform().SetPosition(rotation.Rotate({0, 0, -currDistance}) + Holder->transform().position());
}

}  // namespace vorla

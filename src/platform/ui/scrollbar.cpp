// SPDX-License-Identifier: MIT
#include "platform/ui/scrollbar.h"

#include "platform/ui/rect_transform.h"

namespace vorla {

// Keeps a scrollbar's value and handle size in 0..1 and turns them into handle anchors, and turns
// pointer travel back into a value. The setters end in PlaceHandle, so the handle is in place
// before handlers run.
void Scrollbar::SetValue(float value) {
    const float before = value_;
    SetValueWithoutNotify(value);
    if (value_ != before) onValueChanged.Invoke(value_);
}

void Scrollbar::SetValueWithoutNotify(float value) {
    value_ = Clamp01(value);
    PlaceHandle();
}

void Scrollbar::SetSize(float size) {
    size_ = Clamp01(size);
    PlaceHandle();
}

void Scrollbar::PlaceHandle() {
    if (!handle) return;
    const float along = reversed() ? 1 - value_ : value_;
    // The handle's low edge has 1 - size_ of the track to move in: value 0.5 with size 0.2 spans
    // 0.4 to 0.6.
    const float lo = along * (1 - size_);
    const float hi = lo + size_;
    if (horizontal()) {
        handle->anchorMin = {lo, 0};
        handle->anchorMax = {hi, 1};
    } else {
        handle->anchorMin = {0, lo};
        handle->anchorMax = {1, hi};
    }
}

void Scrollbar::PointerPressed(Vec2 pixels) {
    pressedAt_ = pixels;
    valueAtPress_ = value_;
}

void Scrollbar::PointerDragged(Vec2 pixels) {
    const UiRect track = screenRect();
    const float travel = (horizontal() ? track.width : track.height) * (1 - size_);
    if (travel <= 0) return;  // a handle as long as the track cannot move
    const float moved = horizontal() ? pixels.x - pressedAt_.x : pixels.y - pressedAt_.y;
    // Measured from the press, not the previous call, so travel past an end is not lost when the
    // pointer returns.
    SetValue(valueAtPress_ + (reversed() ? -moved : moved) / travel);
}

}  // namespace vorla

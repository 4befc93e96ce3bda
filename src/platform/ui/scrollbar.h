// SPDX-License-Identifier: MIT
// A scrollbar: a value from 0 to 1 and a handle that covers `size` of the track. Dragging on it moves
// the value by the pointer's travel along the track, so the handle stays under the finger.
#pragma once

#include "platform/ui/control.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/ui_handlers.h"

namespace vorla {

enum class ScrollDirection { LeftToRight, RightToLeft, BottomToTop, TopToBottom };

class Scrollbar : public Control {
public:
    ScrollDirection direction = ScrollDirection::LeftToRight;
    RectTransform* handle = nullptr;   // its anchors are set to show the value and the size
    UiHandlers<float> onValueChanged;  // the new value

    float value() const { return value_; }
    // Clamped to 0..1; the handlers run when the value changes.
    void SetValue(float value);
    void SetValueWithoutNotify(float value);
    // The handle's share of the track, 0..1.
    float size() const { return size_; }
    void SetSize(float size);

    void VisitReferences(const ReferenceMap& map) override { map(handle); }

protected:
    void PointerPressed(Vec2 pixels) override;
    void PointerDragged(Vec2 pixels) override;

private:
    bool horizontal() const {
        return direction == ScrollDirection::LeftToRight || direction == ScrollDirection::RightToLeft;
    }
    bool reversed() const {
        return direction == ScrollDirection::RightToLeft || direction == ScrollDirection::TopToBottom;
    }
    void PlaceHandle();

    float value_ = 0;
    float size_ = 0.2f;
    Vec2 pressedAt_;
    float valueAtPress_ = 0;
};

}  // namespace vorla

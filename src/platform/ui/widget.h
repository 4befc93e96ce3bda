// SPDX-License-Identifier: MIT
// Something of the interface the backend draws in its object's rect: a label, an image, a control.
// A raycast target takes the pointer: a tap on it is the interface's, and it hides what lies below.
#pragma once

#include "platform/component.h"
#include "platform/math.h"
#include "platform/ui/ui_rect.h"

namespace vorla {

class Widget : public Component {
public:
    Color color = Color::White();
    bool raycastTarget = false;

    // Enabled on an object that is active in the hierarchy; a hidden widget is neither drawn nor hit.
    bool shown() const { return isActiveAndEnabled(); }
    // The object's rect in pixels (the parent's when the object has no rect of its own).
    UiRect screenRect() const;
};

}  // namespace vorla

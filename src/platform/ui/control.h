// SPDX-License-Identifier: MIT
// A widget the player operates: a button, a toggle, a scrollbar. It is a raycast target of its own
// object's rect, and taps on the widgets under it (its background image, its label) reach it too.
// A control that is not interactable still takes the pointer, and does nothing with it.
#pragma once

#include "platform/math.h"
#include "platform/ui/widget.h"

namespace vorla {

class UiWorld;

class Control : public Widget {
public:
    bool interactable = true;

    Control() { raycastTarget = true; }

    // Shown and interactable: it can be pressed, clicked and focused.
    bool usable() const { return interactable && shown(); }
    // What a click does (the pointer went down and up on the control, or a keyboard submit).
    virtual void Press() {}

protected:
    friend class UiWorld;
    // The pointer went down on the control, and moves while held after that; pixels.
    virtual void PointerPressed(Vec2 /*pixels*/) {}
    virtual void PointerDragged(Vec2 /*pixels*/) {}

    void OnDetach() override;
};

}  // namespace vorla

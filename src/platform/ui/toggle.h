// SPDX-License-Identifier: MIT
// An on/off switch: a click flips it. The check mark, when there is one, is shown while it is on; a
// screen sets the starting value with SetIsOnWithoutNotify, which also shows or hides the mark.
#pragma once

#include "platform/ui/control.h"
#include "platform/ui/ui_handlers.h"

namespace vorla {

class SceneObject;

class Toggle : public Control {
public:
    SceneObject* checkmark = nullptr;
    UiHandlers<bool> onValueChanged;  // the new value

    bool isOn() const { return isOn_; }
    // Runs the handlers when the value changes.
    void SetIsOn(bool on);
    // For setting up a screen from stored values: no handler runs.
    void SetIsOnWithoutNotify(bool on);

    void Press() override;
    void VisitReferences(const ReferenceMap& map) override { map(checkmark); }

private:
    void ShowCheckmark();

    bool isOn_ = false;
};

}  // namespace vorla

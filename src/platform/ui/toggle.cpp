// SPDX-License-Identifier: MIT
#include "platform/ui/toggle.h"

#include "platform/scene_object.h"

namespace vorla {

// Stores an on/off state and updates the check mark before the handlers run; SetIsOn with the
// state it already has does nothing.
void Toggle::SetIsOn(bool on) {
    if (on == isOn_) return;
    SetIsOnWithoutNotify(on);
    onValueChanged.Invoke(isOn_);
}

void Toggle::SetIsOnWithoutNotify(bool on) {
    isOn_ = on;
    ShowCheckmark();
}

void Toggle::Press() {
    if (usable()) SetIsOn(!isOn_);
}

void Toggle::ShowCheckmark() {
    if (checkmark && checkmark->activeSelf() != isOn_) checkmark->SetActive(isOn_);
}

}  // namespace vorla

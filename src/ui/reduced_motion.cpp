// SPDX-License-Identifier: MIT
#include "ui/reduced_motion.h"

#include "platform/engine.h"
#include "platform/prefs.h"
#include "platform/render/render_world.h"

namespace vorla {

// A toggle stores the flipped choice, then passes it to the renderer's settings and the switch's
// faces, as the first frame does with the stored one.
bool ReducedMotion::IsOn() { return Prefs::GetInt(kKey, 0) == 1; }

void ReducedMotion::OnFirstFrame() { Show(IsOn()); }

void ReducedMotion::Toggle() {
    const bool on = !IsOn();
    Prefs::SetInt(kKey, on ? 1 : 0);
    Prefs::Flush();
    Show(on);
}

void ReducedMotion::Show(bool on) {
    sceneObject().engine().render().settings().reducedMotion = on;
    // Either face may be unset; the renderer is told regardless.
    if (onFace) onFace->SetActive(on);
    if (offFace) offFace->SetActive(!on);
}

}  // namespace vorla

// SPDX-License-Identifier: MIT
// The player's choice to see less motion, a switch of the settings panel: stored under
// "VORLA_REDUCED_MOTION" (1 on; absent or 0 off, the default). While it is on the drawn view never
// shakes and the interface neither springs nor grows in. One lives in each scene with screens and tells
// the renderer the stored choice on its first frame.
#pragma once

#include "platform/behaviour.h"

namespace vorla {

class ReducedMotion : public Behaviour {
public:
    static constexpr const char* kKey = "VORLA_REDUCED_MOTION";

    // Authored with the scene: the switch's two faces, one shown at a time.
    SceneObject* onFace = nullptr;
    SceneObject* offFace = nullptr;

    static bool IsOn();
    void Toggle();

    void VisitReferences(const ReferenceMap& map) override {
        map(onFace);
        map(offFace);
    }
    void OnFirstFrame() override;

private:
    void Show(bool on);
};

}  // namespace vorla

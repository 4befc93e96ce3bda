// SPDX-License-Identifier: MIT
// A plain follow camera that keeps the offset it had to its target on its first frame.
#pragma once

#include "platform/behaviour.h"

namespace vorla {

class CameraFollow : public Behaviour {
public:
    SceneObject* player = nullptr;
    Vec3 cameraOffset;
    float smoothFactor = 0.5f;

    void VisitReferences(const ReferenceMap& map) override { map(player); }
    void OnFirstFrame() override;
    void OnLateFrame() override;
};

}  // namespace vorla

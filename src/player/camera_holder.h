// SPDX-License-Identifier: MIT
// An orbit camera that circles a target under pointer control, with a wheel zoom.
#pragma once

#include "platform/behaviour.h"

namespace vorla {

class CameraHolder : public Behaviour {
public:
    SceneObject* Holder = nullptr;
    float currDistance = 5.0f;
    float xRotate = 250.0f;
    float yRotate = 120.0f;
    float yMinLimit = -20.0f;
    float yMaxLimit = 80.0f;
    float prevDistance = 0;
    float x = 0;
    float y = 0;

    static float ClampAngle(float angle, float min, float max);

    void VisitReferences(const ReferenceMap& map) override { map(Holder); }
    void OnFirstFrame() override;
    void OnLateFrame() override;

private:
    void Place();
};

}  // namespace vorla

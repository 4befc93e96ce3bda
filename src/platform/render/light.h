// SPDX-License-Identifier: MIT
// A directional light: parallel rays along its object's forward. The scene's ambient light lives in
// RenderWorld's settings.
#pragma once

#include "platform/component.h"
#include "platform/math.h"

namespace vorla {

class Light : public Component {
public:
    Color color = Color::White();
    float intensity = 1.0f;

    // The way the light travels, in world space.
    Vec3 direction() const;

protected:
    void OnAttach() override;
    void OnDetach() override;
};

}  // namespace vorla

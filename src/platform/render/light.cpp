// SPDX-License-Identifier: MIT
#include "platform/render/light.h"

#include "platform/engine.h"
#include "platform/render/render_world.h"

namespace vorla {

// Reads the light's direction from its transform on each call, and enrols the light with the
// renderer while attached.
Vec3 Light::direction() const { return transform().forward(); }

void Light::OnAttach() { sceneObject().engine().render().Add(*this); }

void Light::OnDetach() { sceneObject().engine().render().Remove(*this); }

}  // namespace vorla

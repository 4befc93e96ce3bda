// SPDX-License-Identifier: MIT
#include "platform/ui/control.h"

#include "platform/engine.h"
#include "platform/ui/ui_world.h"

namespace vorla {

// Tells the interface world to forget the control when it detaches.
void Control::OnDetach() { sceneObject().engine().ui().Forget(*this); }

}  // namespace vorla

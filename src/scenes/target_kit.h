// SPDX-License-Identifier: MIT
// Makes a scene object a shootable target: its look hides when it dies and a burst of its colour
// plays where it stood.
#pragma once

#include "platform/math.h"

namespace vorla {

class SceneObject;
class TargetController;

TargetController& MakeTarget(SceneObject& object, SceneObject& look, Color color, float life = 10);

}  // namespace vorla

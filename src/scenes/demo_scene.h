// SPDX-License-Identifier: MIT
// A tiny scene that shows the engine at work: spinning blocks, a blinking light driven by a routine,
// a counter on a repeating call and a panel sliding on a tween (`vorla-sim --scene Demo`).
#pragma once

namespace vorla {

class Engine;

void BuildDemoScene(Engine& engine);

}  // namespace vorla

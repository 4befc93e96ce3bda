// A tiny scene that shows the engine at work: spinning blocks, a blinking light driven by a routine,
// a counter on a repeating call and a panel sliding on a tween. vorla-sim runs it when no game scene is asked for.
#pragma once

namespace vorla {

class Engine;

void BuildDemoScene(Engine& engine);

}  // namespace vorla

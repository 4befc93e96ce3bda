// UI server: canvases, widgets, tweens and pointer hit testing.
#pragma once

#include "platform/engine_system.h"

namespace vorla {

class Engine;

class UiWorld : public EngineSystem {
public:
    explicit UiWorld(Engine& engine) : engine_(engine) {}

private:
    Engine& engine_;
};

}  // namespace vorla

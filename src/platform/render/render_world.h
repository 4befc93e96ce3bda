// Render server: the renderers, materials, meshes, cameras and lights a backend draws.
#pragma once

#include "platform/engine_system.h"

namespace vorla {

class Engine;

class RenderWorld : public EngineSystem {
public:
    explicit RenderWorld(Engine& engine) : engine_(engine) {}

private:
    Engine& engine_;
};

}  // namespace vorla

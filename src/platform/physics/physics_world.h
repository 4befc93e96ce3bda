// Physics server: colliders, character movers, rigid bodies, triggers and ray casts.
#pragma once

#include "platform/engine_system.h"

namespace vorla {

class Engine;

class PhysicsWorld : public EngineSystem {
public:
    explicit PhysicsWorld(Engine& engine) : engine_(engine) {}

private:
    Engine& engine_;
};

}  // namespace vorla

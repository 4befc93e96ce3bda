// The autopilot: plays a level as a player would. It looks only at what a player sees (where the
// runner is, and the positions and tags of the objects ahead of it) and acts only through the input
// model: taps on turn blocks, jumps over gaps and deadly objects, double jumps when a jump falls short.
// It plans by playing a few tap timings forward with the runner's own rules of motion.
// VORLA_BOT_DEBUG=1 in the environment prints each decision to stderr.
#pragma once

#include <cstdint>

#include "platform/input.h"

namespace vorla {

class Engine;

class Autopilot {
public:
    // The input for the coming frame.
    InputFrame Next(Engine& engine);

private:
    std::uint32_t lastTurnBlock_ = 0;  // id of the turn block already tapped on
    std::int64_t framesSinceTap_ = 1000;
};

}  // namespace vorla

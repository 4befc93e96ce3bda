// The autopilot: plays a level as a player would. It looks only at what a player sees (where the
// runner is and how it moves, and the positions and tags of the objects ahead of it) and acts only
// through the input model: taps on turn blocks, jumps over gaps and deadly objects, double jumps.
//
// Each frame it plays the runner's own rules of motion forward over the next few seconds, searching
// tap timings depth first (the latest tap first, since a tap held back keeps every option open), and
// taps now only when no way through begins with waiting. Plans are first held to wide margins, then,
// if none gets through, to narrow ones. It works in buffers kept from frame to frame, so after the
// first frames of a level it allocates nothing.
// VORLA_BOT_DEBUG=1 in the environment prints each decision to stderr.
#pragma once

#include <cstdint>
#include <memory>

#include "platform/input.h"

namespace vorla {

class Engine;

class Autopilot {
public:
    Autopilot();
    ~Autopilot();
    Autopilot(Autopilot&&) noexcept;
    Autopilot& operator=(Autopilot&&) noexcept;

    // The input for the coming frame.
    InputFrame Next(Engine& engine);

private:
    class Planner;
    std::unique_ptr<Planner> planner_;
};

}  // namespace vorla

// SPDX-License-Identifier: MIT
// The autopilot: plays a level as a player would. It looks only at what a player sees (where the
// runner is and how it moves, and the positions, tags and motion of the objects ahead of it) and acts
// only through the input model: taps on turn blocks, jumps over gaps and deadly objects, double jumps.
//
// It plays the runner's own rules of motion forward over the next few seconds, searching tap timings
// depth first (the latest tap first, since a tap held back keeps every option open), and taps now
// only when no way through begins with waiting. Plans are held first to wide margins, then, when
// none gets through, to narrow ones. What moves is played forward too: things in flight go on
// straight, a saw blade takes all the room it slides in, a mini enemy runs at the runner. A plan
// found is followed while it still gets through, checked again as the world changes. It works in
// buffers kept from frame to frame, so after the first frames of a level it allocates nothing.
// VORLA_BOT_DEBUG=1 in the environment prints each decision to stderr (2 and 3 tell more).
#pragma once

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

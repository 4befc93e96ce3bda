// SPDX-License-Identifier: MIT
// One vorla-sim run: builds the engine with its services, loads the scene, drives the frames with
// scripted taps or the autopilot, writes the trace and returns the summary.
#pragma once

#include <string>

#include "app/sim_options.h"

namespace vorla {

// Runs the options' scene; returns the process exit status. The summary goes to stdout.
int RunSimulation(const SimOptions& options);

}  // namespace vorla

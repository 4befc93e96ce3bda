// SPDX-License-Identifier: MIT
// One vorla-sim run: builds the engine with its services, loads the scene, drives the frames with
// scripted taps or the autopilot, writes the trace and returns the summary.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "app/sim_options.h"

namespace vorla {

// What a run leaves behind for its replay.
struct SimRun {
    std::vector<std::int64_t> presses;  // frames fed a pointer press; reserved by the caller
    std::int64_t frames = 0;
    int score = 0;
    std::string mode;  // the level's stored mode: "EASY" or "NORMAL"
    int character = 0;
    std::vector<std::pair<std::string, std::int64_t>> store;  // the values that change a run, at its start
};

// Runs the options' scene; returns the process exit status. The summary goes to stdout; `run`, when
// given, gets the presses as they are fed and the rest at the end.
int RunSimulation(const SimOptions& options, SimRun* run = nullptr);

}  // namespace vorla

// SPDX-License-Identifier: MIT
// vorla-sim's replays: --record writes the level run it plays as a replay file, and --replay plays one
// again, headless and without touching the save, to check the score it claims.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/replay_file.h"
#include "app/replay_game.h"
#include "app/sim_options.h"

namespace vorla {

// A whole file in and out; false when it cannot be read or written.
bool ReadTextFile(const std::string& path, std::string& text);
bool WriteTextFile(const std::string& path, const std::string& text);

// The options that play `replay` again; `base` gives what does not change a run (language, trace).
SimOptions ReplayOptions(const Replay& replay, const SimOptions& base);

// The replay in a file; none, with `error` set to one line naming the problem, when it cannot be read
// or is not a replay this game can play.
std::optional<Replay> ReadReplay(const std::string& path, std::string& error);

// Both return the process exit status.
int RecordSimulation(const SimOptions& options);
int ReplaySimulation(const SimOptions& options);

}  // namespace vorla

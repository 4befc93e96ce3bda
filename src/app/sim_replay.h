// SPDX-License-Identifier: MIT
// vorla-sim's replays: --record writes the level run it plays as a replay file, and --replay plays one
// again, headless and without touching the save, to check the score it claims.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "app/replay_file.h"
#include "app/sim_options.h"

namespace vorla {

class PreferencesStore;

// This game's version and the levels and characters a replay may name.
ReplayGame ThisGame();

// The stored values that change how a run plays, as they stand in `prefs`.
std::vector<std::pair<std::string, std::int64_t>> RunStore(const PreferencesStore& prefs);

// The options that play `replay` again; `base` gives what does not change a run (language, trace).
SimOptions ReplayOptions(const Replay& replay, const SimOptions& base);

// Both return the process exit status.
int RecordSimulation(const SimOptions& options);
int ReplaySimulation(const SimOptions& options);

}  // namespace vorla

// SPDX-License-Identifier: MIT
// The ghost of the day's best daily run across program starts: the run is kept as a replay, and played
// again headless in an engine of its own before the game's engine is made, noting the
// runner's pose each step as the live run did. Enemies chase the live runner, so the poses come from
// the run itself, never from a recording of an earlier game's screen.
#pragma once

#include <optional>
#include <string>

#include "app/replay_file.h"
#include "app/replay_shelf.h"
#include "platform/local_clock.h"
#include "player/ghost_runner.h"

namespace vorla {

// "daily-2026-12-24": the name of a day's best daily run among the kept replays.
std::string DailyReplayName(CivilDate date);
// The day a kept replay's name stands for; none for the levels' own best runs.
std::optional<CivilDate> DailyReplayDate(const std::string& name);

// The runner's poses when `replay`, a daily run on `date`, is played again; none, with `error` set to
// one line, when it is not that day's path or does not score what it claims.
std::optional<GhostTrack> ReplayGhost(const Replay& replay, CivilDate date, std::string& error);

// Plays `date`'s best daily run kept on `shelf` again and hands its track to the daily run. None kept
// gives no ghost quietly; one that does not read or reproduce gives one warning. False without a ghost.
bool LoadDailyGhost(const ReplayShelf& shelf, CivilDate date);

}  // namespace vorla

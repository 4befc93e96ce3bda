// SPDX-License-Identifier: MIT
// What ties a replay to this game, for every program that records or plays one (vorla-sim, the desktop
// and the browser): the names it may use, the stored values it carries, and the check of its score.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "app/replay_file.h"

namespace vorla {

class PreferencesStore;

// The name of the runner at a character index (clamped to the roster).
std::string CharacterName(int index);

// This game's version and the levels and characters a replay may name.
ReplayGame ThisGame();

// The stored values that change how a run plays, as they stand in `prefs`.
std::vector<std::pair<std::string, std::int64_t>> RunStore(const PreferencesStore& prefs);
// What a replay's run read from the store as it began: its stored values and its character.
std::vector<std::pair<std::string, std::int64_t>> ReplayPreset(const Replay& replay);

// The exit status of a replay's check: 0 when `score` is the one it claims, else 1 with one line.
int ScoreVerdict(const char* program, const std::string& path, std::int64_t score, std::int64_t claimed);

}  // namespace vorla

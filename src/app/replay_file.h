// SPDX-License-Identifier: MIT
// A replay: what a level run needs to be played again bit for bit (the level, mode, character, screen,
// seed and the stored values it read), the step of every press, and the score the run claims. The file
// is text, one "key value" line each, in a fixed order, closed by "end" so a cut-off file shows.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace vorla {

inline constexpr int kReplayFormat = 1;

struct Replay {
    std::string version;    // of the game that recorded it
    std::string level;      // the level scene's name
    std::string mode;       // "easy" or "normal"
    std::string character;  // the runner's name
    int width = 540, height = 960;
    std::uint64_t seed = 1;
    std::vector<std::pair<std::string, std::int64_t>> store;  // stored values that change a run
    std::int64_t score = 0;
    std::int64_t steps = 0;
    std::vector<std::int64_t> presses;  // ascending, each below `steps`

    bool operator==(const Replay&) const = default;
};

// What this game can play: its version and the names a replay may use.
struct ReplayGame {
    std::string version;
    std::vector<std::string> levels;
    std::vector<std::string> characters;
};

std::string WriteReplay(const Replay& replay);

struct ReplayParse {
    Replay replay;
    std::string error;  // one line naming the problem; empty when the text is a replay we can play
};

// Reads a replay's text; strict, and never trusts its input.
ReplayParse ParseReplay(std::string_view text, const ReplayGame& game);

// -1, 0 or 1 as dotted version `a` is older than, the same as or newer than `b` ("0.10.0" > "0.9.2").
int CompareVersions(std::string_view a, std::string_view b);

}  // namespace vorla

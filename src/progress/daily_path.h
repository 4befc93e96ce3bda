// SPDX-License-Identifier: MIT
// Today's path: one level and one seed a day, the same for every player whose clock shows that date,
// played in normal mode.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/local_clock.h"

namespace vorla {

struct DailyPath {
    std::string level;
    std::uint64_t seed = 0;

    bool operator==(const DailyPath&) const = default;
};

// The path of a local calendar date: the days walk through `levels` in turn, and each has its own
// seed. An empty list gives an empty level.
DailyPath DailyPathOn(CivilDate date, const std::vector<std::string>& levels);

// The levels the daily path walks through: the normal levels, in the order they were registered.
std::vector<std::string> DailyLevels();

// Today's path by the clock's local date.
DailyPath TodaysPath(const LocalClock& clock);

}  // namespace vorla

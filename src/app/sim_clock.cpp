// SPDX-License-Identifier: MIT
#include "app/sim_clock.h"

#include <cmath>
#include <cstdio>

#include "platform/time.h"

namespace vorla {

// zone_ does the conversion, so it must stay declared before startUtc_: members are built in that
// order.
SimClock::SimClock(const DateTime& startWall) : startUtc_(zone_.FromWall(TicksFromDateTime(startWall))) {}

Ticks SimClock::Now() const {
    // Ticks run at ten million a second: 1.5 s of game time adds 15,000,000.
    return startUtc_ + static_cast<Ticks>(std::llround(Time::timeAsDouble() * 1e7));
}

std::optional<DateTime> ParseWallTime(const std::string& text) {
    DateTime t;
    char tail = 0;
    if (text.size() != 19 || std::sscanf(text.c_str(), "%4d-%2d-%2dT%2d:%2d:%2d%c", &t.year, &t.month, &t.day,
                                         &t.hour, &t.minute, &t.second, &tail) != 6)
        return std::nullopt;
    // sscanf skips leading blanks and takes short fields, so " 2026-1-01T12:00:00" passes the test
    // above; here its '6' at index 4 rejects it.
    if (text[4] != '-' || text[7] != '-' || text[10] != 'T' || text[13] != ':' || text[16] != ':') return std::nullopt;
    if (!IsValid(t)) return std::nullopt;
    return t;
}

}  // namespace vorla

// SPDX-License-Identifier: MIT
// vorla-sim's clock: it starts at a chosen local wall time and then advances with game time, in the
// process's own time zone (TZ honoured), so zone rules such as daylight saving apply to every instant.
#pragma once

#include <optional>
#include <string>

#include "backends/system/system_local_clock.h"
#include "platform/local_clock.h"

namespace vorla {

class SimClock : public LocalClock {
public:
    // A wall time that the zone skips or repeats takes its first valid reading.
    explicit SimClock(const DateTime& startWall);

    Ticks Now() const override;
    int OffsetAt(Ticks utc) const override { return zone_.OffsetAt(utc); }

private:
    SystemLocalClock zone_;
    Ticks startUtc_;
};

// The local wall time a run starts at without --now: the same every run.
inline constexpr DateTime kSimStartWall{2026, 1, 1, 12, 0, 0, 0};

// "YYYY-MM-DDTHH:MM:SS" of the years 1 to 9999; nullopt when malformed or not a real date.
std::optional<DateTime> ParseWallTime(const std::string& text);

}  // namespace vorla

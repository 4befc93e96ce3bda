// SPDX-License-Identifier: MIT
// The device's clock and time zone. Instants and wall times are both counted in ticks of 100 ns since
// 0001-01-01 00:00:00 of the proleptic Gregorian calendar: an instant on the UTC scale, a wall time on
// the local one. The frontend installs the clock; until it does, a simulated one runs.
#pragma once

#include <cstdint>

namespace vorla {

using Ticks = std::int64_t;

inline constexpr Ticks kTicksPerSecond = 10'000'000;
inline constexpr Ticks kTicksPerDay = 86'400 * kTicksPerSecond;
inline constexpr Ticks kUnixEpochTicks = 719'162 * kTicksPerDay;  // 1970-01-01
inline constexpr Ticks kMaxTicks = 3'652'059 * kTicksPerDay - 1;  // 9999-12-31 23:59:59.9999999

struct CivilDate {
    int year = 1;
    int month = 1;  // 1..12
    int day = 1;    // 1..31

    bool operator==(const CivilDate&) const = default;
};

// A calendar date and time of day, with no zone attached.
struct DateTime {
    int year = 1;
    int month = 1;
    int day = 1;
    int hour = 0;
    int minute = 0;
    int second = 0;
    Ticks fraction = 0;  // ticks within the second

    bool operator==(const DateTime&) const = default;
};

bool IsLeapYear(int year);
int DaysInMonth(int year, int month);
// True for a real date and time of the years 1 to 9999.
bool IsValid(const DateTime& time);

// Days since 0001-01-01, and back (Hinnant's civil-date algorithms, shifted to that epoch).
std::int64_t DaysFromCivil(CivilDate date);
CivilDate CivilFromDays(std::int64_t days);

Ticks TicksFromDateTime(const DateTime& time);
DateTime DateTimeFromTicks(Ticks ticks);

// Seconds of the Unix clock, floored, and back.
std::int64_t UnixSecondsFromTicks(Ticks ticks);
Ticks TicksFromUnixSeconds(std::int64_t seconds);

// One reading of the clock: an instant, its wall time and the zone's offset in force then.
struct LocalTime {
    Ticks utc = 0;
    Ticks wall = 0;         // utc + offset
    int offsetSeconds = 0;  // east of UTC is positive
};

class LocalClock {
public:
    virtual ~LocalClock() = default;

    // The current instant.
    virtual Ticks Now() const = 0;
    // The zone's offset from UTC in force at an instant.
    virtual int OffsetAt(Ticks utc) const = 0;

    LocalTime ToLocal(Ticks utc) const;
    LocalTime NowLocal() const { return ToLocal(Now()); }
    // The instant a wall time names. Around a daylight-saving change the wall time is read with the offset
    // in force before the change: a repeated time gives its earlier instant, and a skipped one moves
    // forward by the gap (02:30 in a one-hour gap gives the instant that reads 03:30).
    Ticks FromWall(Ticks wall) const;

    // The clock of this program; a simulated one until the frontend installs its own.
    static LocalClock& Current();
    // Installs a clock that the caller keeps alive (null restores the simulated one); returns the previous.
    static LocalClock* SetCurrent(LocalClock* clock);
};

// A clock for tests and headless runs: it reads its start wall time while the engine's game time is 0
// and then advances with game time, in a zone of fixed offset that can be changed.
class SimulatedClock : public LocalClock {
public:
    explicit SimulatedClock(const DateTime& startWall = {2024, 1, 1, 12, 0, 0, 0}, int offsetSeconds = 0);

    Ticks Now() const override;
    int OffsetAt(Ticks) const override { return offsetSeconds_; }

    // The device moves to another zone: the instant stays, the wall time changes.
    void SetOffset(int offsetSeconds) { offsetSeconds_ = offsetSeconds; }
    // Moves the clock without game time passing (negative goes back).
    void Advance(Ticks span) { startUtc_ += span; }

private:
    Ticks startUtc_;
    int offsetSeconds_;
};

}  // namespace vorla

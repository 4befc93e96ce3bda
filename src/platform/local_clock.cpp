// SPDX-License-Identifier: MIT
#include "platform/local_clock.h"

#include <algorithm>
#include <cmath>

#include "platform/time.h"

namespace vorla {

namespace {

constexpr std::int64_t kUnixEpochDays = 719'162;

// C++ division truncates toward zero, so one is taken off when a remainder is left and the signs
// differ: -1 / 400 gives 0, but the floor is -1. Dates before an epoch rely on this.
std::int64_t FloorDiv(std::int64_t a, std::int64_t b) {
    return a / b - ((a % b != 0) && ((a < 0) != (b < 0)));
}

SimulatedClock& DefaultClock() {
    static SimulatedClock clock;
    return clock;
}

LocalClock*& InstalledClock() {
    static LocalClock* clock = nullptr;
    return clock;
}

}  // namespace

bool IsLeapYear(int year) { return year % 4 == 0 && (year % 100 != 0 || year % 400 == 0); }

// The month indexes the table unchecked, so it must be 1 to 12; IsValid tests the month before it
// calls this.
int DaysInMonth(int year, int month) {
    constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return month == 2 && IsLeapYear(year) ? 29 : kDays[month - 1];
}

bool IsValid(const DateTime& t) {
    if (t.year < 1 || t.year > 9999 || t.month < 1 || t.month > 12) return false;
    if (t.day < 1 || t.day > DaysInMonth(t.year, t.month)) return false;
    return t.hour >= 0 && t.hour < 24 && t.minute >= 0 && t.minute < 60 && t.second >= 0 && t.second < 60 &&
           t.fraction >= 0 && t.fraction < kTicksPerSecond;
}

std::int64_t DaysFromCivil(CivilDate date) {
    // Years start in March so the leap day is the last day of a year.
    const std::int64_t y = date.year - (date.month <= 2 ? 1 : 0);
    const std::int64_t era = FloorDiv(y, 400);
    const std::int64_t yearOfEra = y - era * 400;
    // With March as month 0, (153 * m + 2) / 5 counts the days before a month: 0 for March, 31 for
    // April, 61 for May.
    const std::int64_t dayOfYear =
        (153 * (date.month > 2 ? date.month - 3 : date.month + 9) + 2) / 5 + date.day - 1;
    const std::int64_t dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    // An era is 400 years, or 146,097 days. The count so far starts at 0000-03-01, and the two
    // constants move its zero: 0001-01-01 has dayOfEra 306, and 306 - 719,468 + 719,162 = 0.
    return era * 146'097 + dayOfEra - 719'468 + kUnixEpochDays;
}

CivilDate CivilFromDays(std::int64_t days) {
    const std::int64_t z = days - kUnixEpochDays + 719'468;
    const std::int64_t era = FloorDiv(z, 146'097);
    const std::int64_t dayOfEra = z - era * 146'097;
    // Takes out the leap days before dividing by 365. The last term matters on the era's final
    // day: 146,096 - 100 + 4 - 1 = 145,999 gives year 399, where 146,000 would give 400.
    const std::int64_t yearOfEra =
        (dayOfEra - dayOfEra / 1460 + dayOfEra / 36'524 - dayOfEra / 146'096) / 365;
    const std::int64_t dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    const std::int64_t shiftedMonth = (5 * dayOfYear + 2) / 153;
    const int day = static_cast<int>(dayOfYear - (153 * shiftedMonth + 2) / 5 + 1);
    const int month = static_cast<int>(shiftedMonth < 10 ? shiftedMonth + 3 : shiftedMonth - 9);
    const int year = static_cast<int>(yearOfEra + era * 400 + (month <= 2 ? 1 : 0));
    return {year, month, day};
}

Ticks TicksFromDateTime(const DateTime& t) {
    const Ticks seconds = (static_cast<Ticks>(t.hour) * 60 + t.minute) * 60 + t.second;
    return DaysFromCivil({t.year, t.month, t.day}) * kTicksPerDay + seconds * kTicksPerSecond + t.fraction;
}

DateTime DateTimeFromTicks(Ticks ticks) {
    const std::int64_t days = FloorDiv(ticks, kTicksPerDay);
    // Never negative, because the days were rounded down; the time fields below depend on that.
    const Ticks inDay = ticks - days * kTicksPerDay;
    const std::int64_t seconds = inDay / kTicksPerSecond;
    const CivilDate date = CivilFromDays(days);
    return {date.year,
            date.month,
            date.day,
            static_cast<int>(seconds / 3600),
            static_cast<int>(seconds / 60 % 60),
            static_cast<int>(seconds % 60),
            inDay % kTicksPerSecond};
}

std::int64_t UnixSecondsFromTicks(Ticks ticks) { return FloorDiv(ticks - kUnixEpochTicks, kTicksPerSecond); }

Ticks TicksFromUnixSeconds(std::int64_t seconds) { return kUnixEpochTicks + seconds * kTicksPerSecond; }

LocalTime LocalClock::ToLocal(Ticks utc) const {
    const int offset = OffsetAt(utc);
    return {utc, utc + offset * kTicksPerSecond, offset};
}

Ticks LocalClock::FromWall(Ticks wall) const {
    // A day either side is far enough to see the offsets on both sides of any one change, whatever the
    // zone's own offset.
    const Ticks early = wall - OffsetAt(wall - kTicksPerDay) * kTicksPerSecond;
    const Ticks late = wall - OffsetAt(wall + kTicksPerDay) * kTicksPerSecond;
    const auto reads = [&](Ticks utc) { return utc + OffsetAt(utc) * kTicksPerSecond == wall; };
    const bool earlyReads = reads(early);
    const bool lateReads = reads(late);
    // Both fit when the wall time repeats: if +2 h becomes +1 h at 01:00 UTC, 02:30 is read at
    // 00:30 and at 01:30 UTC, and the earlier wins.
    if (earlyReads && lateReads) return std::min(early, late);
    if (lateReads) return late;
    // Also reached when neither fits, in a gap: if +1 h becomes +2 h at 01:00 UTC, 02:30 gives
    // 01:30 UTC, which reads 03:30.
    return early;
}

LocalClock& LocalClock::Current() {
    LocalClock* installed = InstalledClock();
    return installed ? *installed : DefaultClock();
}

LocalClock* LocalClock::SetCurrent(LocalClock* clock) {
    LocalClock* previous = InstalledClock();
    InstalledClock() = clock;
    return previous;
}

SimulatedClock::SimulatedClock(const DateTime& startWall, int offsetSeconds)
    : startUtc_(TicksFromDateTime(startWall) - offsetSeconds * kTicksPerSecond),
      offsetSeconds_(offsetSeconds) {}

Ticks SimulatedClock::Now() const {
    // Rounds to the nearest tick, since the product of a floating-point time may fall just short
    // of a whole one.
    return startUtc_ + std::llround(Time::timeAsDouble() * static_cast<double>(kTicksPerSecond));
}

}  // namespace vorla

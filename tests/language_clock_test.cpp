// SPDX-License-Identifier: MIT
// The device's language and its local clock: locale names, civil dates, zone offsets and
// daylight-saving changes.
#include <gtest/gtest.h>

#include <stdlib.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <optional>
#include <ostream>
#include <string>

#include "backends/system/system_local_clock.h"
#include "platform/engine.h"
#include "platform/local_clock.h"
#include "platform/system_language.h"

namespace vorla {

// Readable failures: dates print as dates.
void PrintTo(const DateTime& t, std::ostream* os) {
    *os << t.year << "-" << t.month << "-" << t.day << " " << t.hour << ":" << t.minute << ":" << t.second
        << "+" << t.fraction;
}
// GoogleTest finds PrintTo by argument-dependent lookup in the printed type's own namespace, so
// this overload stays outside the unnamed namespace below, which that lookup does not search.
void PrintTo(const CivilDate& d, std::ostream* os) { *os << d.year << "-" << d.month << "-" << d.day; }

namespace {

// The first non-empty value decides, in the order override, LC_ALL, LC_MESSAGES, LANG. With LC_ALL
// "fr_FR.UTF-8", LC_MESSAGES "es_ES.UTF-8" and LANG "en_US.UTF-8" the answer is French, and
// "C.UTF-8" in LC_ALL gives English even when LANG is Spanish.
TEST(SystemLanguage, ResolvesOverrideThenLocaleVariables) {
    struct Case {
        const char* override;
        const char* lcAll;
        const char* lcMessages;
        const char* lang;
        Language language;
        const char* name;
    };
    // The language is the part before "_", "-", "." or "@", in either letter case, so "ES_mx" and
    // "es-419" are both Spanish. A language with no constant of its own comes back as Other with
    // its English name, and an unknown code such as "xx" serves as its own name.
    const Case cases[] = {
        {"", "", "", "es_ES.UTF-8", Language::Spanish, "Spanish"},
        {"", "", "", "en_GB.UTF-8", Language::English, "English"},
        {"", "", "", "C", Language::English, "English"},
        {"", "", "", "POSIX", Language::English, "English"},
        {"", "C.UTF-8", "", "es_ES.UTF-8", Language::English, "English"},
        {"", "", "", "", Language::English, "English"},
        {"", "fr_FR.UTF-8", "es_ES.UTF-8", "en_US.UTF-8", Language::Other, "French"},
        {"", "", "de_DE@euro", "es_ES.UTF-8", Language::Other, "German"},
        {"", "", "", "pt_BR", Language::Other, "Portuguese"},
        {"", "", "", "ES_mx", Language::Spanish, "Spanish"},
        {"", "", "", "es-419", Language::Spanish, "Spanish"},
        {"", "", "", "xx_YY.UTF-8", Language::Other, "xx"},
        {"en", "es_ES.UTF-8", "es_ES.UTF-8", "es_ES.UTF-8", Language::English, "English"},
        {"es", "", "", "en_US.UTF-8", Language::Spanish, "Spanish"},
    };
    for (const Case& c : cases) {
        const SystemLanguage got = SystemLanguage::Resolve(c.override, c.lcAll, c.lcMessages, c.lang);
        // The name is compared as well because Other alone would not tell French from German. The
        // outer parentheses keep the comma inside the braces from splitting the macro's arguments.
        EXPECT_EQ(got, (SystemLanguage{c.language, c.name}))
            << "override '" << c.override << "' LC_ALL '" << c.lcAll << "' LC_MESSAGES '" << c.lcMessages
            << "' LANG '" << c.lang << "' gave " << got.name;
    }
}

// Day 0 is 1 January of year 1, and these fixed points tie the day count to the tick count at the
// Unix epoch.
TEST(CivilDate, KnownDays) {
    EXPECT_EQ(DaysFromCivil({1, 1, 1}), 0);
    EXPECT_EQ(DaysFromCivil({1970, 1, 1}) * kTicksPerDay, kUnixEpochTicks);
    EXPECT_EQ(DaysFromCivil({9999, 12, 31}), 3'652'058);
    // 2000 divides by 400 and is a leap year, so 28 February to 1 March is two days. 1900 divides
    // by 100 but not by 400, so there it is one.
    EXPECT_EQ(DaysFromCivil({2000, 3, 1}) - DaysFromCivil({2000, 2, 28}), 2);
    EXPECT_EQ(DaysFromCivil({1900, 3, 1}) - DaysFromCivil({1900, 2, 28}), 1);
    EXPECT_EQ(CivilFromDays(DaysFromCivil({2024, 2, 29})), (CivilDate{2024, 2, 29}));
}

// Walks the whole range a day at a time. Each date has to be a legal successor of the one before,
// so a right start and right steps prove all the dates between.
TEST(CivilDate, EveryDayOfTheYears1To9999FollowsTheCalendar) {
    CivilDate previous = CivilFromDays(0);
    ASSERT_EQ(previous, (CivilDate{1, 1, 1}));
    const std::int64_t last = DaysFromCivil({9999, 12, 31});
    for (std::int64_t d = 1; d <= last; ++d) {
        const CivilDate date = CivilFromDays(d);
        const bool nextDay =
            date.year == previous.year && date.month == previous.month && date.day == previous.day + 1;
        // A month may end only on the day DaysInMonth gives, which tests that function against the
        // conversion too.
        const bool monthEnd = previous.day == DaysInMonth(previous.year, previous.month) && date.day == 1;
        const bool nextMonth = monthEnd && date.year == previous.year && date.month == previous.month + 1;
        const bool nextYear =
            monthEnd && previous.month == 12 && date.year == previous.year + 1 && date.month == 1;
        // The inverse is checked on the same day. FAIL leaves the test at the first bad day, so
        // one fault does not print millions of lines.
        if (!(nextDay || nextMonth || nextYear) || DaysFromCivil(date) != d) {
            FAIL() << "day " << d << ": " << date.year << "-" << date.month << "-" << date.day;
        }
        previous = date;
    }
    EXPECT_EQ(previous, (CivilDate{9999, 12, 31}));
}

TEST(CivilDate, TicksSplitIntoDateAndTimeAndBack) {
    const DateTime t{2024, 3, 31, 1, 59, 58, 9'999'999};
    EXPECT_EQ(DateTimeFromTicks(TicksFromDateTime(t)), t);
    // The last tick of 9999-12-31 is the top of the range: the fraction counts ticks within the
    // second and stops one short of a full second.
    EXPECT_EQ(TicksFromDateTime({9999, 12, 31, 23, 59, 59, kTicksPerSecond - 1}), kMaxTicks);
    // Seconds round down, not toward zero: one tick before the epoch belongs to second -1, where
    // plain integer division would give 0.
    EXPECT_EQ(UnixSecondsFromTicks(kUnixEpochTicks - 1), -1);
    EXPECT_EQ(UnixSecondsFromTicks(TicksFromUnixSeconds(1'700'000'000)), 1'700'000'000);
    EXPECT_FALSE(IsValid({2023, 2, 29}));
    EXPECT_FALSE(IsValid({10000, 1, 1}));
    EXPECT_TRUE(IsValid({2024, 2, 29, 23, 59, 59, 0}));
}

// Sets TZ for one test and puts the old value back.
class ZoneTest : public testing::Test {
protected:
    // tzset makes the C library read TZ again. Changing the environment alone is not enough, since
    // localtime_r need not look at it.
    void TearDown() override {
        if (saved_)
            ::setenv("TZ", saved_->c_str(), 1);
        else
            ::unsetenv("TZ");
        ::tzset();
    }
    // Returns false, with TZ untouched, when the zone's file is missing. The C library reports no
    // error for an unknown zone name, so without this check the test would fail on wrong offsets
    // instead of being skipped.
    bool UseZone(const char* zone) {
        if (!std::filesystem::exists(std::string("/usr/share/zoneinfo/") + zone)) return false;
        if (const char* old = std::getenv("TZ"); old && !saved_) saved_ = old;
        ::setenv("TZ", zone, 1);
        ::tzset();
        return true;
    }

private:
    std::optional<std::string> saved_;
};

// Ticks carry no zone: the same call serves for wall times and for UTC, and the caller decides
// which one it means.
Ticks At(const DateTime& t) { return TicksFromDateTime(t); }

// Each row goes from wall time to the instant and back. The reading differs from the request only
// where the hour was skipped: New York's 2:30 on 10 March, taken at -5 hours, is 7:30 UTC, when -4
// hours already applies and the clock shows 3:30.
TEST_F(ZoneTest, OffsetsAndDaylightSavingChanges) {
    struct Case {
        const char* zone;
        DateTime wall;   // asked for
        DateTime utc;    // the instant it names
        // Seconds to add to UTC to get the wall time, so zones west of Greenwich are negative.
        int offset;      // in force at that instant
        DateTime reads;  // what the clock shows then
    };
    const Case cases[] = {
        {"Europe/Madrid", {2024, 1, 15, 13}, {2024, 1, 15, 12}, 3600, {2024, 1, 15, 13}},
        {"Europe/Madrid", {2024, 7, 15, 14}, {2024, 7, 15, 12}, 7200, {2024, 7, 15, 14}},
        {"Europe/Madrid", {2024, 3, 31, 1, 59, 59}, {2024, 3, 31, 0, 59, 59}, 3600, {2024, 3, 31, 1, 59, 59}},
        {"Europe/Madrid", {2024, 3, 31, 3}, {2024, 3, 31, 1}, 7200, {2024, 3, 31, 3}},
        // Skipped in spring: read with the winter offset, so it lands an hour later.
        {"Europe/Madrid", {2024, 3, 31, 2, 30}, {2024, 3, 31, 1, 30}, 7200, {2024, 3, 31, 3, 30}},
        // Repeated in autumn: the first of the two.
        {"Europe/Madrid", {2024, 10, 27, 2, 30}, {2024, 10, 27, 0, 30}, 7200, {2024, 10, 27, 2, 30}},
        {"America/New_York", {2024, 1, 15, 7}, {2024, 1, 15, 12}, -18000, {2024, 1, 15, 7}},
        {"America/New_York", {2024, 7, 15, 8}, {2024, 7, 15, 12}, -14400, {2024, 7, 15, 8}},
        {"America/New_York", {2024, 3, 10, 2, 30}, {2024, 3, 10, 7, 30}, -14400, {2024, 3, 10, 3, 30}},
        {"America/New_York", {2024, 11, 3, 1, 30}, {2024, 11, 3, 5, 30}, -14400, {2024, 11, 3, 1, 30}},
    };
    for (const Case& c : cases) {
        // The skip leaves the whole test, so rows after a missing zone are not checked either.
        if (!UseZone(c.zone)) GTEST_SKIP() << "no time-zone data for " << c.zone;
        const SystemLocalClock clock;
        SCOPED_TRACE(std::string(c.zone) + " " + std::to_string(c.wall.month) + "-" +
                     std::to_string(c.wall.day) + " " + std::to_string(c.wall.hour) + ":" +
                     std::to_string(c.wall.minute));
        const Ticks utc = clock.FromWall(At(c.wall));
        EXPECT_EQ(DateTimeFromTicks(utc), c.utc);
        const LocalTime local = clock.ToLocal(utc);
        EXPECT_EQ(local.offsetSeconds, c.offset);
        EXPECT_EQ(DateTimeFromTicks(local.wall), c.reads);
    }
}

// Madrid changes at 01:00 UTC, so 01:30 UTC reads 2:30 at +1 hour, just as 00:30 UTC did at +2.
// Going from the instant is the way to reach this second reading, because FromWall picks the
// first.
TEST_F(ZoneTest, TheSecondReadingOfARepeatedHourHasTheWinterOffset) {
    if (!UseZone("Europe/Madrid")) GTEST_SKIP() << "no time-zone data";
    const SystemLocalClock clock;
    const LocalTime second = clock.ToLocal(At({2024, 10, 27, 1, 30}));
    EXPECT_EQ(second.offsetSeconds, 3600);
    EXPECT_EQ(DateTimeFromTicks(second.wall), (DateTime{2024, 10, 27, 2, 30}));
}

TEST(SystemLocalClock, NowIsTheSystemTime) {
    const SystemLocalClock clock;
    const std::int64_t before = std::time(nullptr);
    const std::int64_t now = UnixSecondsFromTicks(clock.Now());
    // time() reads the kernel's coarse clock, which may lag the precise one by a tick across a second.
    EXPECT_GE(now, before);
    EXPECT_LE(now, std::time(nullptr) + 1);
}

TEST(SimulatedClock, StartsAtItsWallTimeAndFollowsGameTime) {
    Engine engine;
    // The offset is in seconds, so 10:00 on the wall at 7200 is 08:00 UTC.
    SimulatedClock clock({2024, 5, 1, 10, 0, 0, 0}, 7200);
    LocalTime start = clock.NowLocal();
    EXPECT_EQ(DateTimeFromTicks(start.wall), (DateTime{2024, 5, 1, 10}));
    EXPECT_EQ(DateTimeFromTicks(start.utc), (DateTime{2024, 5, 1, 8}));

    // Nine frames give eight steps of 0.25, which is 2 seconds. A quarter is exact in binary, so
    // the sum has no rounding error.
    for (int i = 0; i < 9; ++i) engine.Frame(0.25f);  // the first frame starts the clock at 0
    EXPECT_EQ(DateTimeFromTicks(clock.NowLocal().wall), (DateTime{2024, 5, 1, 10, 0, 2}));

    // Moving to another zone keeps the instant.
    const Ticks utc = clock.Now();
    // The instant stays 08:00:02 UTC and the wall now reads an hour less, 07:00:02.
    clock.SetOffset(-3600);
    EXPECT_EQ(clock.Now(), utc);
    EXPECT_EQ(DateTimeFromTicks(clock.NowLocal().wall), (DateTime{2024, 5, 1, 7, 0, 2}));

    clock.Advance(6 * 3600 * kTicksPerSecond);
    EXPECT_EQ(DateTimeFromTicks(clock.NowLocal().wall), (DateTime{2024, 5, 1, 13, 0, 2}));

    // SetCurrent returns the clock it replaces. That one must go back before this test ends, or
    // the global would point at a destroyed local.
    LocalClock* previous = LocalClock::SetCurrent(&clock);
    EXPECT_EQ(&LocalClock::Current(), &clock);
    LocalClock::SetCurrent(previous);
    EXPECT_NE(&LocalClock::Current(), &clock);
}

}  // namespace
}  // namespace vorla

// SPDX-License-Identifier: MIT
// Today's path: one level and seed per local date, whatever the zone, rotating through the normal
// levels; and the best scores on it, kept for thirty days.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "platform/local_clock.h"
#include "platform/prefs.h"
#include "progress/daily_bests.h"
#include "progress/daily_path.h"
#include "scenes/scenes.h"

namespace vorla {
namespace {

// Checks the daily path through clocks set to chosen zones and instants, and the record of bests
// through its list of days and its text form. A path depends on nothing but the civil date and the
// list of levels, so the expected ones are computed from plain dates and compared with what a
// clock in some zone yields. The offsets are in seconds, and this constant with them, while a
// clock is advanced in ticks.
constexpr int kHour = 3600;

TEST(DailyPath, EachPlayerGetsThePathOfTheirOwnLocalDate) {
    RegisterScenes();
    const DailyPath tenth = DailyPathOn({2026, 3, 10}, DailyLevels());
    const DailyPath eleventh = DailyPathOn({2026, 3, 11}, DailyLevels());
    // Neighbouring days must differ in level and seed, or the comparisons below could not tell
    // which date a clock had used.
    ASSERT_NE(tenth.level, eleventh.level);
    ASSERT_NE(tenth.seed, eleventh.seed);
    // One instant, 23:30 UTC on the tenth: still the tenth in New York, already the eleventh in Berlin.
    SimulatedClock west({2026, 3, 10, 18, 30, 0, 0}, -5 * kHour);
    SimulatedClock east({2026, 3, 11, 0, 30, 0, 0}, 1 * kHour);
    // 18:30 at five hours behind UTC and 0:30 at one hour ahead are both 23:30 UTC, so what
    // differs below comes from the zone alone.
    ASSERT_EQ(west.Now(), east.Now());
    EXPECT_EQ(TodaysPath(west), tenth);
    EXPECT_EQ(TodaysPath(east), eleventh);
    // Each side of each one's own midnight.
    west.Advance((5 * kHour + 29 * 60 + 59) * kTicksPerSecond);  // 23:59:59 in New York
    EXPECT_EQ(TodaysPath(west), tenth);
    west.Advance(kTicksPerSecond);
    EXPECT_EQ(TodaysPath(west), eleventh) << "New York's eleventh is Berlin's eleventh";
    SimulatedClock eastBefore({2026, 3, 10, 23, 59, 59, 0}, 1 * kHour);
    EXPECT_EQ(TodaysPath(eastBefore), tenth);
}

TEST(DailyPath, DaysWalkThroughTheNormalLevelsWithSeedsOfTheirOwn) {
    RegisterScenes();
    const std::vector<std::string> levels = DailyLevels();
    ASSERT_GE(levels.size(), 2u);
    EXPECT_EQ(std::find(levels.begin(), levels.end(), "Meadow"), levels.end())
        << "the easy level is not daily";
    std::set<std::string> seen;
    std::set<std::uint64_t> seeds;
    // 400 days from 24 December 2026 reach into January 2028, so the walk crosses two turns of the
    // year, where a count by day of the year would break the rotation.
    const std::int64_t first = DaysFromCivil({2026, 12, 24});
    for (std::int64_t d = 0; d < 400; ++d) {
        const DailyPath path = DailyPathOn(CivilFromDays(first + d), levels);
        if (d < static_cast<std::int64_t>(levels.size())) seen.insert(path.level);
        // The rotation has the length of the list: the same level returns after that many days,
        // while the seed does not repeat in all 400.
        EXPECT_EQ(path.level, DailyPathOn(CivilFromDays(first + d + levels.size()), levels).level);
        seeds.insert(path.seed);
    }
    EXPECT_EQ(seen.size(), levels.size()) << "every normal level in turn";
    EXPECT_EQ(seeds.size(), 400u);
}

// Goes through the running day number, so months and years carry over: 1 December 2026 plus 40
// days is 10 January 2027.
CivilDate DaysAfter(CivilDate date, std::int64_t days) { return CivilFromDays(DaysFromCivil(date) + days); }

TEST(DailyBests, EachDayKeepsItsBestForThirtyDays) {
    const CivilDate first{2026, 12, 1};
    DailyBests bests;
    EXPECT_TRUE(bests.Record(first, 5));
    EXPECT_FALSE(bests.Record(first, 3)) << "a worse run of the same day";
    EXPECT_TRUE(bests.Record(first, 8));
    EXPECT_EQ(bests.BestOn(first), 8);
    // Day d scores d, so a score tells its day. With day 40 as the newest, days 10 to 40 remain,
    // which makes 31; day 9 is dropped and reads as 0, the same as a day never played.
    for (int d = 1; d <= 40; ++d) bests.Record(DaysAfter(first, d), d);
    ASSERT_EQ(bests.days().size(), 31u) << "today and the thirty days before it";
    EXPECT_EQ(bests.days().front(), (DailyBest{DaysAfter(first, 40), 40})) << "newest first";
    EXPECT_EQ(bests.BestOn(DaysAfter(first, 10)), 10);
    EXPECT_EQ(bests.BestOn(DaysAfter(first, 9)), 0);

    MemoryPreferences prefs;
    SaveDailyBests(prefs, bests);
    // The first 27 characters are two whole entries of 13 with the comma between them.
    EXPECT_EQ(prefs.GetString(kDailyBestsKey, "").substr(0, 27), "2027-01-10=40,2027-01-09=39");
    EXPECT_EQ(LoadDailyBests(prefs).days(), bests.days());
}

TEST(DailyBests, AnEntryThatCannotBeReadLosesOnlyItsDay) {
    // Each faulty entry fails in its own way: no equals sign, 30 February, a negative score,
    // nothing between two commas, a letter in the date. The 24th appears twice and keeps the
    // better 12, and the result is newest first although the 22nd comes first in the text.
    const DailyBests read = DailyBests::FromText(
        "2026-12-22=7,garbage,2026-02-30=4,2026-12-23=-1,,2026-12-24=12,2026-12-24=3,2026-12-2x=1");
    EXPECT_EQ(read.days(), (std::vector<DailyBest>{{{2026, 12, 24}, 12}, {{2026, 12, 22}, 7}}));
    EXPECT_TRUE(DailyBests::FromText("").days().empty());
    EXPECT_TRUE(DailyBests::FromText("2026-12-24=").days().empty());
}

}  // namespace
}  // namespace vorla

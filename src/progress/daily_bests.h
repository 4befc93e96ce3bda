// SPDX-License-Identifier: MIT
// Your best scores on the daily path: today's and each of the 30 days' before it, kept in the save as
// one string under a key of their own. The key carries the layout's version, so a later layout can
// stand beside this one instead of misreading it.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/local_clock.h"

namespace vorla {

class PreferencesStore;

inline constexpr const char* kDailyBestsKey = "VORLA_DAILY_BESTS_1";
inline constexpr int kDailyBestsDaysBack = 30;  // the days kept before today

struct DailyBest {
    CivilDate date;
    int score = 0;

    bool operator==(const DailyBest&) const = default;
};

class DailyBests {
public:
    // Reads the stored text, "2026-12-24=12,2026-12-23=8"; an entry it cannot read is dropped alone.
    static DailyBests FromText(std::string_view text);
    // Newest first.
    std::string ToText() const;

    // A daily run on `today` scored `score`: the better of it and the day's best stays, and the days more
    // than 30 before `today` go. True when the score is a new best for the day.
    bool Record(CivilDate today, int score);
    // 0 when the day has no daily run.
    int BestOn(CivilDate date) const;
    // Newest first.
    const std::vector<DailyBest>& days() const { return days_; }

private:
    std::vector<DailyBest> days_;
};

DailyBests LoadDailyBests(const PreferencesStore& prefs);
void SaveDailyBests(PreferencesStore& prefs, const DailyBests& bests);

}  // namespace vorla

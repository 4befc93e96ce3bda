// SPDX-License-Identifier: MIT
#include "progress/daily_bests.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <optional>

#include "platform/prefs.h"

namespace vorla {

namespace {

std::optional<int> Whole(std::string_view text, int min, int max) {
    int n = 0;
    const char* end = text.data() + text.size();
    const auto [at, ec] = std::from_chars(text.data(), end, n);
    // The number must fill the whole text, so "1x" fails; a minus sign parses but falls below min.
    if (text.empty() || ec != std::errc() || at != end || n < min || n > max) return std::nullopt;
    return n;
}

// "YYYY-MM-DD=SCORE"
std::optional<DailyBest> ReadEntry(std::string_view entry) {
    // Twelve is the ten-character date, "=" and at least one digit; testing the size first keeps
    // the indexing in range.
    if (entry.size() < 12 || entry[4] != '-' || entry[7] != '-' || entry[10] != '=') return std::nullopt;
    const auto year = Whole(entry.substr(0, 4), 1, 9999);
    const auto month = Whole(entry.substr(5, 2), 1, 12);
    const auto day = Whole(entry.substr(8, 2), 1, 31);
    const auto score = Whole(entry.substr(11), 0, 1'000'000'000);
    // The month's length is looked up only once year and month are known to be valid; 2026-02-30
    // is dropped here.
    if (!year || !month || !day || !score || *day > DaysInMonth(*year, *month)) return std::nullopt;
    return DailyBest{{*year, *month, *day}, *score};
}

// The zero padding keeps the separators at the fixed positions ReadEntry checks.
std::string DateText(CivilDate d) {
    char text[16];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d", d.year, d.month, d.day);
    return text;
}

bool Newer(const DailyBest& a, const DailyBest& b) { return DaysFromCivil(a.date) > DaysFromCivil(b.date); }

}  // namespace

DailyBests DailyBests::FromText(std::string_view text) {
    DailyBests bests;
    std::size_t start = 0;
    while (start < text.size()) {
        // The last entry has no comma after it: find's npos is cut to the text's size, and the
        // next start then ends the loop.
        const std::size_t comma = std::min(text.find(',', start), text.size());
        const std::optional<DailyBest> entry = ReadEntry(text.substr(start, comma - start));
        // A day written twice keeps its better score.
        if (entry && bests.BestOn(entry->date) < entry->score) {
            // Leaves one entry a day: of 8 and then 12 for the same date, only 12 remains.
            std::erase_if(bests.days_, [&](const DailyBest& b) { return b.date == entry->date; });
            bests.days_.push_back(*entry);
        }
        start = comma + 1;
    }
    std::sort(bests.days_.begin(), bests.days_.end(), &Newer);
    return bests;
}

std::string DailyBests::ToText() const {
    std::string text;
    for (const DailyBest& b : days_)
        text += (text.empty() ? "" : ",") + DateText(b.date) + "=" + std::to_string(b.score);
    return text;
}

bool DailyBests::Record(CivilDate today, int score) {
    // Counted in days, so month ends need no care: on 2026-12-31 the oldest day kept is
    // 2026-12-01.
    const std::int64_t oldest = DaysFromCivil(today) - kDailyBestsDaysBack;
    // Done before the scores are compared, so old days go even when the result is false.
    std::erase_if(days_, [oldest](const DailyBest& b) { return DaysFromCivil(b.date) < oldest; });
    const auto it =
        std::find_if(days_.begin(), days_.end(), [&](const DailyBest& b) { return b.date == today; });
    if (it != days_.end()) {
        // Equalling the day's best is not a new best.
        if (score <= it->score) return false;
        it->score = score;
        return true;
    }
    days_.push_back({today, score});
    // Today need not be the newest day: if the clock was set back, later dates are still in the
    // list.
    std::sort(days_.begin(), days_.end(), &Newer);
    return true;
}

int DailyBests::BestOn(CivilDate date) const {
    for (const DailyBest& b : days_)
        if (b.date == date) return b.score;
    return 0;
}

DailyBests LoadDailyBests(const PreferencesStore& prefs) {
    return DailyBests::FromText(prefs.GetString(kDailyBestsKey, ""));
}

// Replaces the whole stored list; it does not flush the store itself.
void SaveDailyBests(PreferencesStore& prefs, const DailyBests& bests) {
    prefs.SetString(kDailyBestsKey, bests.ToText());
}

}  // namespace vorla

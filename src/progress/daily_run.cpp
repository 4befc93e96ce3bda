// SPDX-License-Identifier: MIT
#include "progress/daily_run.h"

#include <utility>

#include "platform/prefs.h"
#include "progress/daily_bests.h"

namespace vorla {

// Keeps one optional day in play and one optional ghost in static state, and answers from them, so
// before a Start the queries give false, none, null or 0. The date is fixed at Start: a run that
// crosses midnight still records its score under the day it began.
const DailyPath& DailyRun::Start(const LocalClock& clock) {
    const DateTime now = DateTimeFromTicks(clock.NowLocal().wall);
    const CivilDate today{now.year, now.month, now.day};
    Start(DailyPathOn(today, DailyLevels()), today);
    return current_->path;
}

void DailyRun::Start(const DailyPath& path, CivilDate date) { current_ = Day{path, date}; }

void DailyRun::Stop() { current_.reset(); }

bool DailyRun::On(std::string_view scene) {
    return current_ && !current_->path.level.empty() && current_->path.level == scene;
}

std::optional<std::uint64_t> DailyRun::SeedFor(const std::string& scene) {
    if (!On(scene)) return std::nullopt;
    return current_->path.seed;
}

bool DailyRun::Record(PreferencesStore& prefs, int score) {
    if (!current_) return false;
    DailyBests bests = LoadDailyBests(prefs);
    if (!bests.Record(current_->date, score)) return false;
    SaveDailyBests(prefs, bests);
    return true;
}

void DailyRun::KeepGhost(GhostTrack track) {
    if (current_) ghost_ = Ghostly{current_->date, std::move(track)};
}

const GhostTrack* DailyRun::Ghost() {
    // Stop and Start leave the ghost in place, so comparing dates is what keeps one day's track
    // off another day's path.
    if (!current_ || !ghost_ || !(ghost_->date == current_->date) || ghost_->track.empty()) return nullptr;
    return &ghost_->track;
}

int DailyRun::Best(const PreferencesStore& prefs) {
    return current_ ? LoadDailyBests(prefs).BestOn(current_->date) : 0;
}

}  // namespace vorla

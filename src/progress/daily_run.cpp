#include "progress/daily_run.h"

#include "platform/prefs.h"
#include "progress/daily_bests.h"

namespace vorla {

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

int DailyRun::Record(PreferencesStore& prefs, int score) {
    if (!current_) return 0;
    DailyBests bests = LoadDailyBests(prefs);
    if (bests.Record(current_->date, score)) SaveDailyBests(prefs, bests);
    return bests.BestOn(current_->date);
}

int DailyRun::Best(const PreferencesStore& prefs) {
    return current_ ? LoadDailyBests(prefs).BestOn(current_->date) : 0;
}

}  // namespace vorla

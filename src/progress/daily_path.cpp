// SPDX-License-Identifier: MIT
#include "progress/daily_path.h"

#include "platform/scene_registry.h"

namespace vorla {

namespace {

// A well-mixed number from the day's count, so neighbouring days get unrelated paths.
std::uint64_t Mix(std::uint64_t x) {
    x += 0x9e3779b97f4a7c15ULL;
    x = (x ^ (x >> 30)) * 0xbf58476d1ce4e5b9ULL;
    x = (x ^ (x >> 27)) * 0x94d049bb133111ebULL;
    return x ^ (x >> 31);
}

}  // namespace

DailyPath DailyPathOn(CivilDate date, const std::vector<std::string>& levels) {
    const auto day = static_cast<std::uint64_t>(DaysFromCivil(date));  // never negative from year 1
    DailyPath path;
    if (!levels.empty()) path.level = levels[day % levels.size()];
    // 31 bits: short in a replay file, and far more seeds than days.
    path.seed = Mix(day) >> 33;
    return path;
}

std::vector<std::string> DailyLevels() {
    std::vector<std::string> levels;
    for (const SceneInfo& s : SceneRegistry::All())
        if (s.kind == SceneKind::LevelNormal) levels.push_back(s.name);
    return levels;
}

DailyPath TodaysPath(const LocalClock& clock) {
    const DateTime now = DateTimeFromTicks(clock.NowLocal().wall);
    return DailyPathOn({now.year, now.month, now.day}, DailyLevels());
}

}  // namespace vorla

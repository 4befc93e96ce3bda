// SPDX-License-Identifier: MIT
// The daily path in play. The menu's entry starts it with today's path; the level's own restarts play
// the same path again; any other scene ends it. While it is on, its level is seeded with the day's
// seed as it loads and runs in normal mode whatever mode the player chose, and its game overs count
// towards the day's best.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/local_clock.h"
#include "player/ghost_runner.h"
#include "progress/daily_path.h"

namespace vorla {

class PreferencesStore;

class DailyRun {
public:
    // Today's path by the clock; the caller loads its level.
    static const DailyPath& Start(const LocalClock& clock);
    static void Start(const DailyPath& path, CivilDate date);
    static void Stop();

    // True while `scene` is the level of the daily run in play.
    static bool On(std::string_view scene);
    // The seed of `scene`'s load: the day's while it is the daily run's level, else none.
    static std::optional<std::uint64_t> SeedFor(const std::string& scene);

    // Keeps the run's score when it beats the day's best; true when it did.
    static bool Record(PreferencesStore& prefs, int score);
    // The best of the daily run's day; 0 without a daily run.
    static int Best(const PreferencesStore& prefs);

    // The pose track of the day's best run so far, walked by the ghost of the runs after it that day.
    static void KeepGhost(GhostTrack track);
    // Null without a daily run, or before its day has a best run with a track.
    static const GhostTrack* Ghost();

private:
    struct Day {
        DailyPath path;
        CivilDate date;
    };
    struct Ghostly {
        CivilDate date;
        GhostTrack track;
    };
    static inline std::optional<Day> current_;
    static inline std::optional<Ghostly> ghost_;
};

}  // namespace vorla

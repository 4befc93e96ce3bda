// SPDX-License-Identifier: MIT
#include "app/daily_ghost.h"

#include <cstdio>
#include <memory>
#include <utility>

#include "app/replay_game.h"
#include "app/run_replays.h"
#include "flow/game_manager.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/prefs.h"
#include "progress/daily_path.h"
#include "progress/daily_run.h"
#include "progress/score_manager.h"

namespace vorla {

namespace {

constexpr const char* kDailyPrefix = "daily-";

// The game's own statics that a run moves; the ghost's run leaves them as the player's session had
// them, with no daily run and no ghost of the day.
class KeptGameStatics {
public:
    explicit KeptGameStatics(CivilDate date) : date_(date), gameCount_(GameManager::GameCount) {
        DailyRun::KeepGhost(date_, {});
    }
    ~KeptGameStatics() {
        GameManager::GameCount = gameCount_;
        DailyRun::Stop();
        DailyRun::KeepGhost(date_, {});
    }
    KeptGameStatics(const KeptGameStatics&) = delete;
    KeptGameStatics& operator=(const KeptGameStatics&) = delete;

private:
    CivilDate date_;
    int gameCount_;
};

// Plays the replay to its end; true when it scores what it claims.
bool PlayToTheEnd(const Replay& replay, std::string& error) {
    EngineServices services;
    services.prefs = std::make_unique<MemoryPreferences>();
    Engine engine(std::move(services));
    ReplayPlayback(replay).PlayAll(engine);
    const int score = ScoreManager::Instance ? ScoreManager::Instance->Score() : 0;
    if (score == replay.score) return true;
    error = "its presses score " + std::to_string(score) + ", not the " + std::to_string(replay.score) +
            " it claims";
    return false;
}

}  // namespace

std::string DailyReplayName(CivilDate date) {
    char text[24];
    std::snprintf(text, sizeof text, "%s%04d-%02d-%02d", kDailyPrefix, date.year, date.month, date.day);
    return text;
}

std::optional<CivilDate> DailyReplayDate(const std::string& name) {
    CivilDate date;
    char rest = 0;
    if (name.rfind(kDailyPrefix, 0) != 0 ||
        std::sscanf(name.c_str() + 6, "%4d-%2d-%2d%c", &date.year, &date.month, &date.day, &rest) != 3)
        return std::nullopt;
    if (date.month < 1 || date.month > 12 || date.day < 1 || date.day > DaysInMonth(date.year, date.month))
        return std::nullopt;
    return date;
}

std::optional<GhostTrack> ReplayGhost(const Replay& replay, CivilDate date, std::string& error) {
    const DailyPath path = DailyPathOn(date, DailyLevels());
    if (replay.level != path.level || replay.seed != path.seed) {
        error = "it is not the path of " + DailyReplayName(date).substr(6);
        return std::nullopt;
    }
    const KeptGameStatics kept(date);
    // The run played as a daily run, so it plays again as one: its game over hands over the poses.
    DailyRun::Start(path, date);
    if (!PlayToTheEnd(replay, error)) return std::nullopt;
    const GhostTrack* track = DailyRun::Ghost();
    if (!track) {
        error = "its run ends in no game over";
        return std::nullopt;
    }
    return *track;
}

bool LoadDailyGhost(const ReplayShelf& shelf, CivilDate date) {
    const std::string name = DailyReplayName(date);
    std::string error;
    const std::optional<std::string> text = shelf.Read(name, error);
    if (!text && error.empty()) return false;
    std::optional<GhostTrack> track;
    if (text) {
        ReplayParse parse = ParseReplay(*text, ThisGame());
        if (parse.error.empty()) track = ReplayGhost(parse.replay, date, error);
        error = shelf.Where(name) + ": " + (parse.error.empty() ? error : parse.error);
    }
    if (!track) {
        Log::Warning({"no ghost today: ", error});
        return false;
    }
    DailyRun::KeepGhost(date, std::move(*track));
    return true;
}

}  // namespace vorla

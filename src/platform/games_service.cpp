// SPDX-License-Identifier: MIT
#include "platform/games_service.h"

#include <algorithm>

#include "platform/log.h"

namespace vorla {

// Runs a leaderboard service entirely in memory, as a chain of gates: Configure must come before
// SignIn succeeds, and scores and screens are refused until sign-in has. Reported scores go into a
// sorted list per leaderboard id, and Entries turns such a list into ranked rows when asked.
// Callbacks, where given, run before the call returns, on failure as well as success.
OfflineGamesService::OfflineGamesService(std::string localPlayerName) : player_(std::move(localPlayerName)) {}

void OfflineGamesService::Note(const std::string& step) const {
    if (debugLogging_) Log::Info({"[games] ", step});
}

GamesResult OfflineGamesService::Configure(const GamesServiceOptions& options) {
    configured_ = true;
    debugLogging_ = options.debugLogging;
    Note("configured, offline");
    return GamesResult::Ok();
}

void OfflineGamesService::SignIn(GamesResultCallback done) {
    GamesResult result = GamesResult::Failure("The games service is not configured");
    if (configured_) {
        signedIn_ = true;
        result = GamesResult::Ok();
        Note("signed in as " + player_);
    }
    if (done) done(result);
}

void OfflineGamesService::ReportScore(const std::string& leaderboardId, std::int64_t score,
                                      GamesResultCallback done) {
    GamesResult result = GamesResult::Ok();
    if (!signedIn_) {
        result = GamesResult::Failure("Not signed in");
    } else if (leaderboardId.empty()) {
        result = GamesResult::Failure("No leaderboard id");
    } else {
        // The first report to an id creates its list here, so the empty id has to be rejected
        // above.
        std::vector<std::int64_t>& scores = boards_[leaderboardId];
        // The list stays in descending order, which std::greater needs: 70 put into 90, 70, 50
        // lands just before 50.
        scores.insert(std::upper_bound(scores.begin(), scores.end(), score, std::greater<>()), score);
        // A score too low for a full list is inserted last and cut again, yet the result is still
        // success.
        if (scores.size() > kMaxEntries) scores.resize(kMaxEntries);
        Note("score " + std::to_string(score) + " on " + leaderboardId);
    }
    if (done) done(result);
}

GamesResult OfflineGamesService::ShowLeaderboard(const std::string& leaderboardId) {
    if (!signedIn_) return GamesResult::Failure("Not signed in");
    if (leaderboardId.empty()) return GamesResult::Failure("No leaderboard id");
    // The screen holds a copy, so scores reported while it is open appear only after another call.
    // An id without scores opens an empty screen.
    screen_ = LeaderboardScreen{leaderboardId, Entries(leaderboardId)};
    Note("leaderboard " + leaderboardId + " shown");
    return GamesResult::Ok();
}

std::vector<LeaderboardEntry> OfflineGamesService::Entries(const std::string& leaderboardId) const {
    std::vector<LeaderboardEntry> entries;
    const auto it = boards_.find(leaderboardId);
    if (it == boards_.end()) return entries;
    for (std::int64_t score : it->second) {
        // Equal scores share a rank: 1, 2, 2, 4.
        const bool tie = !entries.empty() && entries.back().score == score;
        // Counting rows, not distinct scores, leaves the gap after a tie: 50 after 90, 70, 70 gets
        // 3 + 1 = 4.
        const int rank = tie ? entries.back().rank : static_cast<int>(entries.size()) + 1;
        entries.push_back({rank, player_, score});
    }
    return entries;
}

}  // namespace vorla

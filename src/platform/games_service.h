// SPDX-License-Identifier: MIT
// The games service: configure, sign in, report a score, show a leaderboard. Game code talks only to
// GamesService, so a network backend can replace the built-in offline one. Every outcome comes back as
// a GamesResult, never as an exception; callbacks run on the main thread, at most once, either inside
// the call or in a later frame.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/engine_system.h"

namespace vorla {

struct GamesResult {
    bool success = false;
    std::string message;  // why it failed; empty on success

    static GamesResult Ok() { return {true, {}}; }
    static GamesResult Failure(std::string why) { return {false, std::move(why)}; }
    explicit operator bool() const { return success; }
};

using GamesResultCallback = std::function<void(const GamesResult&)>;

struct GamesServiceOptions {
    bool savedGames = true;
    bool requestEmail = true;
    bool requestServerAuthCode = true;
    bool forceRefreshToken = false;
    bool requestIdToken = true;
    bool debugLogging = false;  // the service logs its steps
};

// Where the service's own pop-ups appear; the values are the screen-gravity flags services use.
enum class PopupGravity : int { Top = 48, Bottom = 80, Center = 17 };

struct LeaderboardEntry {
    int rank = 0;  // 1 for the best; equal scores share a rank
    std::string playerName;
    std::int64_t score = 0;
};

// A leaderboard screen that the game's frontend draws (for a service that does not draw its own).
struct LeaderboardScreen {
    std::string leaderboardId;
    std::vector<LeaderboardEntry> entries;  // best first

    bool isEmpty() const { return entries.empty(); }
};

class GamesService : public EngineSystem {
public:
    // Sets the client up and makes it the one through which sign-in, scores and screens go.
    virtual GamesResult Configure(const GamesServiceOptions& options) = 0;
    virtual bool IsSignedIn() const = 0;
    virtual void SignIn(GamesResultCallback done) = 0;
    virtual void SetPopupGravity(PopupGravity gravity) = 0;
    virtual PopupGravity popupGravity() const = 0;
    virtual void ReportScore(const std::string& leaderboardId, std::int64_t score,
                             GamesResultCallback done) = 0;
    // Opens the leaderboard screen over the game.
    virtual GamesResult ShowLeaderboard(const std::string& leaderboardId) = 0;

    // The open screen when the frontend is the one to draw it; nothing when none is open or when the
    // service draws its own.
    virtual const LeaderboardScreen* leaderboardScreen() const { return nullptr; }
    virtual void CloseLeaderboard() {}
};

// The built-in service: no network. Signs in at once as the local player and keeps each leaderboard's
// best scores in memory; its leaderboard screen is data for the frontend to draw.
class OfflineGamesService : public GamesService {
public:
    static constexpr std::size_t kMaxEntries = 10;

    explicit OfflineGamesService(std::string localPlayerName = "Player");

    GamesResult Configure(const GamesServiceOptions& options) override;
    bool IsSignedIn() const override { return signedIn_; }
    void SignIn(GamesResultCallback done) override;
    void SetPopupGravity(PopupGravity gravity) override { gravity_ = gravity; }
    PopupGravity popupGravity() const override { return gravity_; }
    // Keeps the best kMaxEntries scores of each leaderboard, an earlier score before an equal later one.
    void ReportScore(const std::string& leaderboardId, std::int64_t score, GamesResultCallback done) override;
    GamesResult ShowLeaderboard(const std::string& leaderboardId) override;
    const LeaderboardScreen* leaderboardScreen() const override { return screen_ ? &*screen_ : nullptr; }
    void CloseLeaderboard() override { screen_.reset(); }

    // The stored scores of one leaderboard, best first (empty for one never reported to).
    std::vector<LeaderboardEntry> Entries(const std::string& leaderboardId) const;
    const std::string& localPlayerName() const { return player_; }

private:
    void Note(const std::string& step) const;

    std::string player_;
    bool configured_ = false;
    bool signedIn_ = false;
    bool debugLogging_ = false;
    PopupGravity gravity_ = PopupGravity::Bottom;
    std::map<std::string, std::vector<std::int64_t>> boards_;  // best first
    std::optional<LeaderboardScreen> screen_;
};

}  // namespace vorla

// SPDX-License-Identifier: MIT
#include "services/google_play_game_services.h"

#include <exception>
#include <string_view>

#include "platform/engine.h"
#include "platform/games_service.h"
#include "platform/log.h"
#include "services/gpgs_ids.h"
#include "services/leaderboard_view.h"

namespace vorla {

namespace {

constexpr std::string_view kSeparator = "==============================================";
static_assert(kSeparator.size() == 46);

GamesServiceOptions ClientConfiguration() {
    GamesServiceOptions options;
    options.savedGames = true;
    options.requestEmail = true;
    options.requestServerAuthCode = true;
    options.forceRefreshToken = false;
    options.requestIdToken = true;
    options.debugLogging = true;
    return options;
}

// Frames the message between two separator lines. ShowLeaderboardUI relies on the closing one.
void LogError(std::string_view error) {
    Log::Warning(kSeparator);
    Log::Warning(error);
    Log::Warning(kSeparator);
}

}  // namespace

// The service answers with results, but a client library may still throw: neither may stop the game.
void GooglePlayGameServices::AuthenticateUser() {
    GamesService& games = sceneObject().engine().games();
    try {
        // Configuration has to succeed before a sign-in is tried; a failed result is logged and
        // ends the attempt.
        const GamesResult configured = games.Configure(ClientConfiguration());
        if (!configured) {
            LogError(configured.message);
            return;
        }
        // A player who is already signed in is not asked again, for instance when this runs on the
        // first frame of a later scene.
        if (games.IsSignedIn()) return;
        // No retry after a failed sign-in: the player plays on without the service.
        games.SignIn([&games](const GamesResult& signedIn) {
            // The callback holds the service and not this behaviour, so an answer that comes late
            // does not touch the behaviour.
            if (signedIn) games.SetPopupGravity(PopupGravity::Top);
        });
    } catch (const std::exception& error) {
        LogError(error.what());
    }
}

// Static, so it reaches the service through the current engine instead of a scene object. A
// failure that comes back as a result is dropped by the empty callback; only an exception is
// logged.
void GooglePlayGameServices::PostToLeaderboard(std::int64_t newScore) {
    try {
        Engine::Current().games().ReportScore(GPGSIds::leaderboard_score_board, newScore,
                                              [](const GamesResult&) {});
    } catch (const std::exception& error) {
        LogError(error.what());
    }
}

// A failed result and an exception both end as text in `error`, so one block after the try logs
// either. Success returns before it.
void GooglePlayGameServices::ShowLeaderboardUI() {
    std::string error;
    try {
        const GamesResult shown = Engine::Current().games().ShowLeaderboard(GPGSIds::leaderboard_score_board);
        if (shown) return;
        error = shown.message;
    } catch (const std::exception& thrown) {
        error = thrown.what();
    }
    // The log reads separator, error, separator, leaderboard id, separator: the line that closes
    // the error also opens the frame of the id.
    LogError(error);
    Log::Warning(GPGSIds::leaderboard_score_board);
    Log::Warning(kSeparator);
}

GooglePlayGameServices& BuildGooglePlayGameServices(Engine& engine) {
    // BuildLeaderboardView opens and ends a batch of its own inside this one, so each begin needs
    // its matching end.
    engine.BeginBatch();
    GooglePlayGameServices& services =
        engine.CreateObject("GooglePlayGameServices").AddComponent<GooglePlayGameServices>();
    BuildLeaderboardView(engine);
    engine.EndBatch();
    return services;
}

}  // namespace vorla

// SPDX-License-Identifier: MIT
// Signs the player in to the games service on the first frame of its scene, and opens the service's
// leaderboard screen on request. It keeps no state: the player and the leaderboard live in the service.
// A failing service never stops the game: its errors are logged and the game goes on.
#pragma once

#include <cstdint>

#include "platform/behaviour.h"

namespace vorla {

class Engine;

class GooglePlayGameServices : public Behaviour {
public:
    // Reports a score to the game's leaderboard; the answer is accepted and ignored. The game has no
    // step that posts one.
    static void PostToLeaderboard(std::int64_t newScore);
    static void ShowLeaderboardUI();

    void OnFirstFrame() override { AuthenticateUser(); }

private:
    void AuthenticateUser();
};

// The behaviour on an object of its own, with the leaderboard screen that shows what the built-in
// offline service holds.
GooglePlayGameServices& BuildGooglePlayGameServices(Engine& engine);

}  // namespace vorla

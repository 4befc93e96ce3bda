// The games service: configure, sign in, leaderboard screen, score report.
#pragma once

#include "platform/engine_system.h"

namespace vorla {

class GamesService : public EngineSystem {};

class OfflineGamesService : public GamesService {};

}  // namespace vorla

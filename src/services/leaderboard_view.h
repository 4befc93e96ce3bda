// SPDX-License-Identifier: MIT
// The leaderboard screen of a games service that leaves the drawing to the game (the built-in offline
// one): it shows the service's open screen, its best scores or, when it holds none, a line that says
// so, and closes it on its button or on back.
#pragma once

#include "platform/behaviour.h"

namespace vorla {

class Button;
class Engine;
class Label;
struct LeaderboardScreen;

class LeaderboardView : public Behaviour {
public:
    SceneObject* leaderboardPanel = nullptr;  // hidden while the service has no screen open
    Label* leaderboardTitle = nullptr;
    Label* leaderboardScores = nullptr;  // one line per score, best first
    Button* leaderboardClose = nullptr;  // shows its text on a label of its own object or below

    void Close();

    void VisitReferences(const ReferenceMap& map) override;
    void OnCreate() override;
    void OnFrame() override;

private:
    void Show(const LeaderboardScreen& screen);

    const LeaderboardScreen* shown_ = nullptr;
};

LeaderboardView& BuildLeaderboardView(Engine& engine);

}  // namespace vorla

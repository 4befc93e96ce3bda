// SPDX-License-Identifier: MIT
// Points of the current run and the best score, kept across scene loads.
#pragma once

#include "platform/behaviour.h"
#include "platform/event.h"

namespace vorla {

class ScoreManager : public Behaviour {
public:
    static inline ScoreManager* Instance = nullptr;
    static Event<int> ScoreUpdated;      // holds a do-nothing listener from the start
    static Event<int> HighscoreUpdated;  // likewise
    static constexpr const char* HIGHSCORE = "HIGHSCORE";

    int Score() const { return score_; }
    int HighScore() const { return highScore_; }
    bool HasNewHighScore() const { return hasNewHighScore_; }

    void Reset();
    void AddScore(int amount);
    void UpdateHighScore(int newHighScore);

    void OnCreate() override;
    void OnFirstFrame() override;
    void OnDestroy() override;

private:
    int score_ = 0;
    int highScore_ = 0;
    bool hasNewHighScore_ = false;
};

}  // namespace vorla

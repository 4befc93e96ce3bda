// SPDX-License-Identifier: MIT
#include "progress/score_manager.h"

#include "platform/instance.h"
#include "platform/prefs.h"
#include "progress/saturating.h"

namespace vorla {

// Adds up the run's points and stores a new best as soon as the score passes the old one, not at
// the run's end. ScoreUpdated is raised before HighscoreUpdated.
Event<int> ScoreManager::ScoreUpdated = EventWithNoOpListener<int>();
Event<int> ScoreManager::HighscoreUpdated = EventWithNoOpListener<int>();

void ScoreManager::OnCreate() { KeepFirstInstance(Instance, *this); }

// Points added before the first frame are wiped here.
void ScoreManager::OnFirstFrame() { Reset(); }

void ScoreManager::OnDestroy() { ReleaseInstance(Instance, *this); }

void ScoreManager::Reset() {
    score_ = 0;
    highScore_ = sceneObject().engine().prefs().GetInt(HIGHSCORE, 0);
    hasNewHighScore_ = false;
}

void ScoreManager::AddScore(int amount) {
    score_ = SaturatingAdd(score_, amount);
    ScoreUpdated.Raise(score_);
    if (score_ > highScore_) {
        UpdateHighScore(score_);
        hasNewHighScore_ = true;
    } else {
        hasNewHighScore_ = false;
    }
}

void ScoreManager::UpdateHighScore(int newHighScore) {
    // AddScore has already checked this; for other callers it keeps an equal or lower value from
    // overwriting the stored best.
    if (newHighScore <= highScore_) return;
    highScore_ = newHighScore;
    sceneObject().engine().prefs().SetInt(HIGHSCORE, highScore_);
    HighscoreUpdated.Raise(highScore_);
}

}  // namespace vorla

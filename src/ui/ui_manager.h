// SPDX-License-Identifier: MIT
// The screens of the main menu and of a level: the start, in-game and game-over screens, the score,
// best-score and coin labels, the instructions, the settings panel, the daily-reward button and the
// reward screen, and the buttons that change scene. One instance per scene that has screens; isMain
// tells the main menu's from a level's.
//
// A level authors only what its screens show: the menu's buttons, the instructions, the settings and
// the other main-menu panels may stay null there, and every step leaves a null reference alone.
#pragma once

#include "flow/game_state.h"
#include "platform/behaviour.h"

namespace vorla {

class Animator;
class Label;

class UIManager : public Behaviour {
public:
    static inline UIManager* Instance = nullptr;
    static constexpr const char* INSTRUCTIONS_SHOWN_PPK = "VORLA_INSTRUCTIONS_SHOWN";

    // Authored with the scene.
    SceneObject* header = nullptr;
    SceneObject* instructions = nullptr;
    Label* score = nullptr;
    Label* bestScore = nullptr;
    Label* coinText = nullptr;
    SceneObject* newBestScore = nullptr;
    SceneObject* tapToStart = nullptr;
    SceneObject* characterSelectBtn = nullptr;
    SceneObject* helpBtn = nullptr;
    SceneObject* settingsBtn = nullptr;
    SceneObject* resetBtn = nullptr;
    SceneObject* menuButtons = nullptr;
    SceneObject* dailyRewardBtn = nullptr;  // carries an animator with "activate" and "deactivate"
    Label* dailyRewardBtnText = nullptr;
    SceneObject* rewardUI = nullptr;  // carries the RewardUIController
    SceneObject* settingsUI = nullptr;
    SceneObject* tomenUI = nullptr;
    SceneObject* soundOnBtn = nullptr;
    SceneObject* soundOffBtn = nullptr;
    SceneObject* musicOnBtn = nullptr;
    SceneObject* musicOffBtn = nullptr;
    SceneObject* boxTutoMain = nullptr;
    SceneObject* boxTutoTrap = nullptr;
    SceneObject* boxTutoChange = nullptr;
    SceneObject* watchRewardedAdBtn = nullptr;
    SceneObject* leaderboardBtn = nullptr;
    SceneObject* achievementBtn = nullptr;
    bool isMain = false;
    SceneObject* modalGameOver = nullptr;
    Label* points = nullptr;
    Label* todaysBest = nullptr;  // the day's best, on the game-over screen of a daily run
    SceneObject* shareUI = nullptr;
    SceneObject* shareUIController = nullptr;

    // Found on the first frame.
    Animator* scoreAnimator = nullptr;
    Animator* dailyRewardAnimator = nullptr;

    // Handlers of the screens' controls.
    void StartGame();
    void EndGame();
    void RestartGame();
    void ShowInstructions();
    void CloseInstructions();
    void nextInstructionsTrap();
    void nextInstructionsChange();
    void previusInstructionsMain();
    void previusInstructionsTrap();
    void ShowSettingsUI();
    void HideSettingsUI();
    void ToggleSound();
    void ToggleMusic();
    void UpdateMuteButtons();
    void UpdateMusicButtons();
    void ShowDailyRewardBtn();
    void GrabDailyReward();
    void ShowRewardUI(int reward);
    void HideRewardUI();
    void ShowLeaderboardUI();
    void ShowCharacterSelectionScene();
    void ShowMain();
    void OpenTomenUI();
    void CloseTomenUI();
    void ButtonClickSound();

    void VisitReferences(const ReferenceMap& map) override;
    void OnCreate() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    void OnFirstFrame() override;
    void OnFrame() override;

private:
    void Reset();
    void ShowStartUI();
    void ShowGameUI();
    void ShowGameOverUI();
    void GameManager_GameStateChanged(GameState newState, GameState oldState);
    void OnScoreUpdated(int newScore);
    void ShowTodaysBest();

    void RefreshDailyRewardBtn();
    bool CloseTopPanelOnBack();
};

}  // namespace vorla

// SPDX-License-Identifier: MIT
#include "scenes/level_screens.h"

#include "platform/engine.h"
#include "platform/scene_registry.h"
#include "platform/ui/appear.h"
#include "platform/ui/image.h"
#include "platform/ui/label.h"
#include "platform/ui/rect_transform.h"
#include "progress/daily_run.h"
#include "scenes/screen_kit.h"
#include "ui/android_back_button_handler.h"
#include "ui/reduced_motion.h"
#include "ui/ui_manager.h"

namespace vorla {

namespace {

// Above the countdown's canvas, below the exit confirmation's.
constexpr int kScreensSortOrder = 10;

// A backdrop that takes the taps (the run is over) but is no panel: the keyboard reaches the
// daily-reward button beside the panel's own buttons.
void BuildGameOverPanel(ScreenKit& kit, SceneObject& canvas, UIManager& ui) {
    SceneObject& modal = kit.Cover(canvas, "modalGameOver");
    Image& backdrop = modal.AddComponent<Image>("", palette::kShade);
    backdrop.raycastTarget = true;
    Appear& comeIn = modal.AddComponent<Appear>();
    comeIn.seconds = 0.35f;
    comeIn.fromScale = 0.85f;
    Image& card = kit.Card(modal, "gameOverCard", {0, 120}, {900, 820});
    SceneObject& box = card.sceneObject();
    Label& newBest =
        kit.Text(box, "newBestScore", {0, 300}, {820, 120}, 84, ID_strings::bets_points_game_over);
    newBest.color = palette::kGold;
    ui.newBestScore = &newBest.sceneObject();
    ui.points = &kit.Text(box, "points", {0, 130}, {820, 140}, 96, "");
    // Between the points and the restart button, on a daily run's screen only (other levels build
    // exactly what they built before, so their traces stay as they were).
    if (DailyRun::On(SceneManager::ActiveSceneName())) {
        Label& todaysBest = kit.Text(box, "todaysBest", {0, 18}, {820, 70}, 56, "");
        todaysBest.color = palette::kGold;
        todaysBest.sceneObject().SetActive(false);
        ui.todaysBest = &todaysBest;
    }
    kit.IconButton(box, "restartBtn", {0, -90}, {420, 150}, palette::kGo, "icon_retry",
                   [&ui] { ui.RestartGame(); });
    kit.IconButton(box, "homeBtn", {-250, -290}, {200, 140}, palette::kCalm, "icon_home",
                   [&ui] { ui.ShowMain(); });
    kit.IconButton(box, "gameOverCharactersBtn", {250, -290}, {200, 140}, palette::kCalm, "icon_characters",
                   [&ui] { ui.ShowCharacterSelectionScene(); });
    ui.modalGameOver = &modal;
}

}  // namespace

void BuildLevelScreens(Engine& engine) {
    engine.BeginBatch();
    ScreenKit kit(engine);
    SceneObject& canvas = kit.MakeCanvas("LevelScreens", kScreensSortOrder);
    UIManager& ui = canvas.AddComponent<UIManager>();
    ui.isMain = false;
    canvas.AddComponent<ReducedMotion>();
    // The header lies over the game-over backdrop: the score and the best score stay bright.
    BuildGameOverPanel(kit, canvas, ui);
    BuildHeader(kit, canvas, ui);
    // Under the header, over the sky and the path behind the runner, never over the path ahead.
    BuildDailyRewardButton(kit, canvas, {0, -kHeaderHeight - 80}, ui);
    RectTransform& reward = *ui.dailyRewardBtn->GetComponent<RectTransform>();
    reward.anchorMin = reward.anchorMax = {0.5f, 1};
    ui.rewardUI = &BuildRewardScreen(kit, canvas, [&ui] { ui.HideRewardUI(); });
    BuildAndroidBackButtonHandler(engine);
    engine.EndBatch();
}

}  // namespace vorla

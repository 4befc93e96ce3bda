// SPDX-License-Identifier: MIT
#include "ui/ui_manager.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "audio/sound_manager.h"
#include "flow/game_manager.h"
#include "platform/animation/animator.h"
#include "platform/engine.h"
#include "platform/instance.h"
#include "platform/local_clock.h"
#include "platform/prefs.h"
#include "platform/scene_registry.h"
#include "platform/system_language.h"
#include "platform/ui/label.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/tween.h"
#include "progress/coin_manager.h"
#include "progress/daily_reward_controller.h"
#include "progress/daily_run.h"
#include "progress/score_manager.h"
#include "services/google_play_game_services.h"
#include "ui/android_back_button_handler.h"
#include "ui/reward_ui_controller.h"

namespace vorla {

namespace {

// Shows and hides the scene's authored objects as the game changes state, and passes taps on its
// controls to the game, sound, reward and scene code. OnFirstFrame hides the screens with Reset
// and then opens the start screen; in the other order Reset would blank it again. From there the
// subscribed events lead: Playing opens the in-game screen at once, GameOver the final one after a
// delay. Labels and the reward button are instead refreshed by polling in OnFrame, which ends by
// offering the back button to one open panel.
constexpr int kInstructionsShown = 999;
constexpr float kInstructionsDelay = 0.5f;
constexpr float kGameOverDelay = 1.5f;
constexpr float kRestartDelay = 0.2f;
// The animator state drives the look where a backend draws it; the tween makes the pulse visible
// everywhere else.
constexpr float kScorePulsePeak = 1.3f;
constexpr float kScorePulseSeconds = 0.3f;

// The null check sits here so that callers can list any authored object, including those a level
// leaves empty.
void SetShown(SceneObject* object, bool shown) {
    if (object) object->SetActive(shown);
}

// A null panel counts as closed, so the checks made each frame pass over panels that the scene
// lacks.
bool IsOpen(const SceneObject* object) { return object && object->activeSelf(); }

// Languages other than Spanish get the English texts.
bool Spanish() { return SystemLanguage::Current().language == Language::Spanish; }

DailyRewardController* DailyReward() { return DailyRewardController::Instance; }

// Writes a value from 0 to 99 as two digits; returns the end.
char* TwoDigits(char* out, std::int64_t value) {
    *out++ = static_cast<char>('0' + value / 10);
    *out++ = static_cast<char>('0' + value % 10);
    return out;
}

// The Spanish text is the longer one, 21 characters against 17, so it decides how much room
// OnFirstFrame reserves in the label.
constexpr std::string_view kGrabRewardEn = "GRAB YOUR REWARD!", kGrabRewardEs = "RECLAMA TU RECOMPENSA";

// "hh:mm:ss" of the hours within the day, the minutes and the seconds of a span.
std::string_view Countdown(Ticks span, char (&buffer)[8]) {
    // Whole days drop out: 93784 s is 26 hours, 3 minutes and 4 seconds, and since 26 % 24 is 2 it
    // reads "02:03:04".
    const std::int64_t seconds = span / kTicksPerSecond;
    char* end = TwoDigits(buffer, seconds / 3600 % 24);
    *end++ = ':';
    end = TwoDigits(end, seconds / 60 % 60);
    *end++ = ':';
    end = TwoDigits(end, seconds % 60);
    // The view points into the caller's buffer and has no terminating zero, so it is good only
    // while that buffer lives.
    return {buffer, static_cast<std::size_t>(end - buffer)};
}

}  // namespace

// ---- Lifecycle ------------------------------------------------------------------------------------

void UIManager::VisitReferences(const ReferenceMap& map) {
    // The list holds the members' addresses, so map receives the members themselves and not copies
    // of the pointers. A new SceneObject reference has to be added here as well as in the header.
    for (SceneObject** o : {&header,         &instructions,       &newBestScore,
                            &tapToStart,     &characterSelectBtn, &helpBtn,
                            &settingsBtn,    &resetBtn,           &menuButtons,
                            &dailyRewardBtn, &rewardUI,           &settingsUI,
                            &tomenUI,        &soundOnBtn,         &soundOffBtn,
                            &musicOnBtn,     &musicOffBtn,        &boxTutoMain,
                            &boxTutoTrap,    &boxTutoChange,      &watchRewardedAdBtn,
                            &leaderboardBtn, &achievementBtn,     &modalGameOver,
                            &shareUI,        &shareUIController})
        map(*o);
    map(score);
    map(bestScore);
    map(coinText);
    map(dailyRewardBtnText);
    map(points);
    map(todaysBest);
    map(scoreAnimator);
    map(dailyRewardAnimator);
}

void UIManager::OnCreate() {
    // The first manager keeps the place: a later one destroys its own object and returns before it
    // can overwrite Instance.
    if (Instance && Instance != this) {
        sceneObject().engine().Destroy(sceneObject());
        return;
    }
    Instance = this;
}

void UIManager::OnEnable() {
    GameManager::GameStateChanged.Subscribe<&UIManager::GameManager_GameStateChanged>(this);
    ScoreManager::ScoreUpdated.Subscribe<&UIManager::OnScoreUpdated>(this);
}

// Mirrors OnEnable, so a disabled manager gets no events and one enabled again is not subscribed
// twice.
void UIManager::OnDisable() {
    GameManager::GameStateChanged.Unsubscribe<&UIManager::GameManager_GameStateChanged>(this);
    ScoreManager::ScoreUpdated.Unsubscribe<&UIManager::OnScoreUpdated>(this);
}

void UIManager::OnDestroy() { ReleaseInstance(Instance, *this); }

void UIManager::OnFirstFrame() {
    // score is used without a null check here and in later methods, so a scene with this manager
    // must author it.
    scoreAnimator = score->sceneObject().GetComponent<Animator>();
    if (dailyRewardBtn) dailyRewardAnimator = dailyRewardBtn->GetComponent<Animator>();
    // The triggers exist from here on, so setting them every frame takes no memory.
    if (dailyRewardAnimator)
        for (const char* trigger : {"activate", "deactivate"}) {
            dailyRewardAnimator->SetTrigger(trigger);
            // Reset at once, so that neither trigger is left pending when the button first
            // appears.
            dailyRewardAnimator->ResetTrigger(trigger);
        }
    // Nor does switching its text between the countdown and the longer call to grab the reward.
    if (dailyRewardBtnText)
        dailyRewardBtnText->ReserveText(std::max(kGrabRewardEn.size(), kGrabRewardEs.size()));
    Reset();
    ShowStartUI();
}

// ---- Screens --------------------------------------------------------------------------------------

void UIManager::Reset() {
    // rewardUI, tomenUI and modalGameOver are not in this list and keep the state the scene gave
    // them; in a level, ShowStartUI hides modalGameOver itself.
    for (SceneObject* o : {header, instructions, &score->sceneObject(), newBestScore, tapToStart,
                           characterSelectBtn, helpBtn, settingsBtn, resetBtn, menuButtons, dailyRewardBtn,
                           leaderboardBtn, achievementBtn, settingsUI, shareUI, watchRewardedAdBtn})
        SetShown(o, false);
}

void UIManager::ShowStartUI() {
    SetShown(settingsUI, false);
    SetShown(dailyRewardBtn, false);
    SetShown(header, true);
    // The menu brings up its buttons, while a level only has to put its game-over panel away.
    if (isMain) {
        for (SceneObject* o : {tapToStart, characterSelectBtn, helpBtn, settingsBtn, menuButtons})
            SetShown(o, true);
        // Any nonzero value counts as already shown, so the instructions open by themselves only
        // until ShowInstructions has stored its mark.
        if (Prefs::GetInt(INSTRUCTIONS_SHOWN_PPK, 0) == 0)
            Invoke(&UIManager::ShowInstructions, kInstructionsDelay);
    } else {
        SetShown(modalGameOver, false);
    }
    // With any other count the button hidden above stays hidden until something calls
    // ShowDailyRewardBtn, as the game-over screen does.
    if (GameManager::GameCount == 0) ShowDailyRewardBtn();
}

// A reward screen still counting when the run starts would take every tap of the run: it closes, and
// pays what it owes at once.
void UIManager::ShowGameUI() {
    CloseInstructions();
    SetShown(header, true);
    score->sceneObject().SetActive(true);
    for (SceneObject* o : {characterSelectBtn, helpBtn, settingsBtn, dailyRewardBtn, watchRewardedAdBtn,
                           resetBtn, menuButtons})
        SetShown(o, false);
    SetShown(rewardUI, false);
}

void UIManager::ShowGameOverUI() {
    SetShown(header, true);
    score->sceneObject().SetActive(true);
    // Without a ScoreManager there is no record to announce, and the badge is hidden.
    SetShown(newBestScore, ScoreManager::Instance && ScoreManager::Instance->HasNewHighScore());
    if (!isMain) {
        constexpr std::string_view kSpanish = "Puntos: ", kOther = "Points: ";
        const std::string_view prefix = Spanish() ? kSpanish : kOther;
        // Takes the text the score label already shows, so the panel and the label can't disagree.
        // This branch also needs points to be authored in each level.
        const std::string& value = score->text();
        // Both prefixes are 8 characters long, which leaves 56 for the number; anything beyond
        // that is cut off by the loop's bound. A score of 120 gives "Points: 120" with n at 11.
        char line[64];
        std::size_t n = 0;
        for (const char c : prefix) line[n++] = c;
        for (std::size_t i = 0; i < value.size() && n < sizeof line; ++i) line[n++] = value[i];
        points->SetText({line, n});
        ShowTodaysBest();
        SetShown(modalGameOver, true);
    }
    ShowDailyRewardBtn();
}

void UIManager::ShowTodaysBest() {
    if (!todaysBest) return;
    const bool daily = DailyRun::On(SceneManager::ActiveSceneName());
    // Switched both ways, so that outside a daily run a label left visible in the scene goes away
    // too.
    todaysBest->sceneObject().SetActive(daily);
    if (!daily) return;
    const std::string line = (Spanish() ? "Mejor de hoy: " : "Today's best: ") +
                             std::to_string(DailyRun::Best(sceneObject().engine().prefs()));
    todaysBest->SetText(line);
}

void UIManager::GameManager_GameStateChanged(GameState newState, GameState /*oldState*/) {
    if (newState == GameState::GameOver)
        Invoke(&UIManager::ShowGameOverUI, kGameOverDelay);
    else if (newState == GameState::Playing)
        ShowGameUI();
}

// The new score goes unused because OnFrame writes the number; this handler adds only the
// animation and the pulse.
void UIManager::OnScoreUpdated(int /*newScore*/) {
    if (scoreAnimator) scoreAnimator->Play("NewScore");
    if (RectTransform* rect = score->sceneObject().GetComponent<RectTransform>())
        Tween::Pulse(*rect, kScorePulsePeak, kScorePulseSeconds);
}

void UIManager::OnFrame() {
    // While there is no ScoreManager the labels keep their last text instead of falling to zero.
    if (ScoreManager* s = ScoreManager::Instance) {
        score->SetNumber(s->Score());
        if (bestScore) bestScore->SetNumber(s->HighScore());
    }
    if (coinText && CoinManager::Instance) coinText->SetNumber(CoinManager::Instance->Coins());
    RefreshDailyRewardBtn();
    // The sound and music buttons follow the SoundManager's state here while the panel is open, so
    // ToggleSound and ToggleMusic don't have to update them.
    if (IsOpen(settingsUI)) {
        UpdateMuteButtons();
        UpdateMusicButtons();
    }
    CloseTopPanelOnBack();
}

void UIManager::RefreshDailyRewardBtn() {
    DailyRewardController* reward = DailyReward();
    // Past this check dailyRewardBtnText is used as it is, so a scene with the button must author
    // its text as well.
    if (!reward || reward->disable || !IsOpen(dailyRewardBtn)) return;
    if (reward->CanRewardNow()) {
        dailyRewardBtnText->SetText(Spanish() ? kGrabRewardEs : kGrabRewardEn);
        // One of the two triggers is set on each frame the button is open, not just when the state
        // changes, so no earlier state has to be remembered.
        if (dailyRewardAnimator) dailyRewardAnimator->SetTrigger("activate");
    } else {
        // Exactly the 8 characters of "hh:mm:ss"; the label gets a view with a length, so no room
        // for a terminator is needed.
        char buffer[8];
        dailyRewardBtnText->SetText(Countdown(reward->TimeUntilReward(), buffer));
        if (dailyRewardAnimator) dailyRewardAnimator->SetTrigger("deactivate");
    }
}

// Back closes what lies on top first: the reward screen, the credits, the settings, the instructions.
bool UIManager::CloseTopPanelOnBack() {
    struct Closer {
        SceneObject* panel;
        void (UIManager::*close)();
    };
    // The order of the entries is the priority: with the settings open over the instructions, one
    // press closes the settings and leaves the instructions for the next.
    const Closer closers[] = {{rewardUI, &UIManager::HideRewardUI},
                              {tomenUI, &UIManager::CloseTomenUI},
                              {settingsUI, &UIManager::HideSettingsUI},
                              {instructions, &UIManager::CloseInstructions}};
    for (const Closer& c : closers) {
        if (!IsOpen(c.panel)) continue;
        // TakeBack is asked only after an open panel is found, so with none open the press is left
        // for others. Without a press the search ends here, since a lower panel must not go before
        // the top one.
        if (!AndroidBackButtonHandler::TakeBack()) return false;
        (this->*c.close)();
        return true;
    }
    return false;
}

// ---- Handlers -------------------------------------------------------------------------------------

void UIManager::StartGame() { GameManager::Instance->StartGame(); }

void UIManager::EndGame() { GameManager::Instance->GameOver(); }

void UIManager::RestartGame() { GameManager::Instance->RestartGame(kRestartDelay); }

void UIManager::ShowInstructions() {
    SetShown(instructions, true);
    // Marked at each opening, whether by the delayed call or by a tap, so a player who opened the
    // help first isn't shown it again at the next start.
    Prefs::SetInt(INSTRUCTIONS_SHOWN_PPK, kInstructionsShown);
}

void UIManager::CloseInstructions() { SetShown(instructions, false); }

// The boxes form a chain of main, trap and change, and each step hides the one it leaves before
// showing its neighbour. CloseInstructions does not rewind the chain, so reopening continues at
// the same box.
void UIManager::nextInstructionsTrap() {
    SetShown(boxTutoMain, false);
    SetShown(boxTutoTrap, true);
}

void UIManager::nextInstructionsChange() {
    SetShown(boxTutoTrap, false);
    SetShown(boxTutoChange, true);
}

void UIManager::previusInstructionsMain() {
    SetShown(boxTutoTrap, false);
    SetShown(boxTutoMain, true);
}

void UIManager::previusInstructionsTrap() {
    SetShown(boxTutoChange, false);
    SetShown(boxTutoTrap, true);
}

void UIManager::ShowSettingsUI() { SetShown(settingsUI, true); }

void UIManager::HideSettingsUI() { SetShown(settingsUI, false); }

void UIManager::ToggleSound() {
    if (SoundManager::Instance) SoundManager::Instance->ToggleMute();
}

void UIManager::ToggleMusic() {
    if (SoundManager::Instance) SoundManager::Instance->ToggleMusic();
}

void UIManager::UpdateMuteButtons() {
    // Without a SoundManager the sound counts as on, so exactly one button of the pair is still
    // shown.
    const bool muted = SoundManager::Instance && SoundManager::Instance->IsMuted();
    SetShown(soundOnBtn, !muted);
    SetShown(soundOffBtn, muted);
}

void UIManager::UpdateMusicButtons() {
    const bool off = SoundManager::Instance && SoundManager::Instance->IsMusicOff();
    SetShown(musicOffBtn, off);
    SetShown(musicOnBtn, !off);
}

// Only shows the button and leaves a disabled reward's button as it is; hiding is done by the
// screen methods.
void UIManager::ShowDailyRewardBtn() {
    const DailyRewardController* reward = DailyReward();
    if (reward && !reward->disable) SetShown(dailyRewardBtn, true);
}

// The controller draws the amount, moves the due time and keeps the amount pending in one flush; the
// reward screen's count then pays it.
void UIManager::GrabDailyReward() {
    DailyRewardController* reward = DailyReward();
    // The button can also be tapped during the countdown, so the due time is checked again before
    // anything is claimed.
    if (!reward || !reward->CanRewardNow()) return;
    ShowRewardUI(reward->ClaimReward());
}

void UIManager::ShowRewardUI(int reward) {
    // Activated first, so that the controller's object is already active when Reward starts on it.
    // rewardUI must be authored wherever a reward can be claimed.
    rewardUI->SetActive(true);
    rewardUI->GetComponent<RewardUIController>()->Reward(reward);
}

// Goes through the controller instead of SetShown, so that the controller decides how its screen
// ends.
void UIManager::HideRewardUI() { rewardUI->GetComponent<RewardUIController>()->Close(); }

void UIManager::ShowLeaderboardUI() { GooglePlayGameServices::ShowLeaderboardUI(); }

void UIManager::ShowCharacterSelectionScene() { SceneManager::LoadScene("CharacterSelection"); }

void UIManager::ShowMain() { SceneManager::LoadScene("Main"); }

void UIManager::OpenTomenUI() { SetShown(tomenUI, true); }

void UIManager::CloseTomenUI() { SetShown(tomenUI, false); }

// The qualifier is needed: without it the name would find this method, which would then call
// itself without end.
void UIManager::ButtonClickSound() { vorla::ButtonClickSound(); }

}  // namespace vorla

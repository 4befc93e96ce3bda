// SPDX-License-Identifier: MIT
#include "ui/reward_ui_controller.h"

#include <charconv>
#include <string_view>

#include "audio/sound_manager.h"
#include "platform/animation/animator.h"
#include "platform/log.h"
#include "platform/math.h"
#include "platform/random.h"
#include "platform/time.h"
#include "platform/ui/label.h"
#include "platform/ui/panel.h"
#include "platform/ui/rect_transform.h"
#include "progress/coin_manager.h"
#include "progress/daily_reward_controller.h"

namespace vorla {

namespace {

constexpr double kShakeSeconds = 2.0;
constexpr float kShakeStep = 0.07f;
constexpr float kShakeDegrees = 10.0f;
constexpr float kShakeScaleMin = 0.9f;
constexpr float kShakeScaleMax = 1.3f;
constexpr double kBurstSeconds = 0.15;
// The blend is timed over 0.2 s but cut at 0.15 s: the box vanishes three quarters of the way.
constexpr double kBurstBlendSeconds = 0.2;
constexpr Vec3 kBurstScale{20, 20, 20};
constexpr float kCountStep = 0.03f;
constexpr float kBeforeCongrats = 0.2f;
constexpr float kCongratsSeconds = 3.0f;

double Now() { return Time::timeAsDouble(); }

void Play(SoundManager::Sound SoundManager::*sound) {
    if (SoundManager* manager = SoundManager::Instance) manager->PlaySound(manager->*sound, true, 1.0f);
}

}  // namespace

void RewardUIController::VisitReferences(const ReferenceMap& map) {
    map(animatedGiftBox);
    map(congratsText);
    map(sunburst);
    map(reward);
    map(rewardText);
}

// The screen is a raycast target over the whole canvas, so no tap reaches the menu below it (the
// daily-reward button above all) while it is open.
void RewardUIController::OnCreate() {
    SceneObject& screen = sceneObject();
    if (RectTransform* rect = screen.GetComponent<RectTransform>()) rect->Stretch();
    Panel* panel = screen.GetComponent<Panel>();
    if (!panel) {
        panel = &screen.AddComponent<Panel>(Color{0, 0, 0, 0.6f});
        panel->cornerRadius = 0;
    }
    panel->raycastTarget = true;
}

void RewardUIController::Reward(int rewardValue) {
    if (isRewarding) return;
    StartRoutine(CRPlayRewardAnim(rewardValue));
}

void RewardUIController::Close() {
    if (isRewarding) return;
    sceneObject().SetActive(false);
}

// Hiding or unloading the screen stops its routine: what the count had not paid yet is paid now.
void RewardUIController::OnDisable() {
    if (!isRewarding) return;
    isRewarding = false;
    if (_paid) return;
    PayOut();
    if (!_paid) return;
    char buffer[16];
    const auto end = std::to_chars(buffer, buffer + sizeof buffer, _owed).ptr;
    Log::Info({"Reward screen closed before its count ended: granted ",
               std::string_view(buffer, static_cast<std::size_t>(end - buffer)), " coins"});
}

void RewardUIController::PayOut() {
    if (_paid || !CoinManager::Instance) return;
    _paid = true;
    if (_owedIsPending) {
        DailyRewardController::GrantPendingReward();
    } else {
        CoinManager::Instance->AddCoins(_owed);
    }
}

Routine RewardUIController::CRPlayRewardAnim(int rewardValue) {
    isRewarding = true;
    // The press stores the daily reward as pending just before it opens the screen: that is the amount
    // this count pays. Any other amount (the rewarded advert's) is paid as it is.
    _owed = rewardValue;
    _owedIsPending = DailyRewardController::PendingReward() > 0;
    _paid = false;

    congratsText->SetActive(false);
    reward->SetActive(false);
    sunburst->SetActive(false);
    animatedGiftBox->SetActive(true);
    Transform& box = animatedGiftBox->transform();

    double start = Now();
    while (Now() - start < kShakeSeconds) {
        const float roll = Random::Float(-kShakeDegrees, kShakeDegrees);
        const float a = Random::Float(kShakeScaleMin, kShakeScaleMax);
        const float b = Random::Float(kShakeScaleMin, kShakeScaleMax);
        const float c = Random::Float(kShakeScaleMin, kShakeScaleMax);
        box.SetRotation(Quat::Euler({0, 0, roll}));
        box.SetLocalScale({a, b, c});
        co_await Seconds{kShakeStep};
    }

    start = Now();
    const Vec3 shaken = box.localScale();
    while (Now() - start < kBurstSeconds) {
        box.SetLocalScale(
            Lerp(shaken, kBurstScale, static_cast<float>((Now() - start) / kBurstBlendSeconds)));
        co_await NextFrame{};
    }
    animatedGiftBox->SetActive(false);
    reward->SetActive(true);

    for (int i = 1; i <= rewardValue; ++i) {
        rewardText->SetNumber(i);
        Play(&SoundManager::tick);
        co_await Seconds{kCountStep};
    }
    PayOut();

    co_await Seconds{kBeforeCongrats};
    Play(&SoundManager::rewarded);
    congratsText->SetActive(true);
    sunburst->SetActive(true);
    reward->GetComponent<Animator>()->SetTrigger("Reward");

    co_await Seconds{kCongratsSeconds};
    isRewarding = false;
}

}  // namespace vorla

// SPDX-License-Identifier: MIT
// The notice a second copy of the game shows in its window: the text as given, over a scene load, and
// gone after its seconds of real time even while the game's clock stands still.
#include <gtest/gtest.h>

#include <string>

#include "platform/engine.h"
#include "platform/input.h"
#include "platform/random.h"
#include "platform/time.h"
#include "platform/ui/label.h"
#include "scenes/level_scenes.h"
#include "scenes/scenes.h"
#include "ui/start_notice.h"

namespace vorla {
namespace {

constexpr float kStep = 1.0f / 60.0f;

std::string Shown(Engine& engine) {
    const SceneObject* text = engine.FindObject("startNoticeText");
    return text && text->activeInHierarchy() ? text->GetComponent<Label>()->text() : "";
}

TEST(StartNoticeTest, ShowsItsTextAcrossALoadForItsSecondsOfRealTime) {
    RegisterScenes();
    Random::Seed(4);
    Input::SetScreen(540, 960, 160);
    Engine engine;
    engine.LoadSceneNow("Main");
    const std::string notice = "/tmp/v is in use by another Vorla; this copy will not save progress";
    StartNotice::Show(engine, notice);
    engine.Frame(kStep);
    EXPECT_EQ(Shown(engine), notice);

    engine.LoadSceneNow(kMeadowScene);
    Time::SetTimeScale(0);
    const int frames = static_cast<int>((StartNotice::kShowSeconds - 0.5f) / kStep);
    for (int i = 0; i < frames; ++i) engine.Frame(kStep);
    EXPECT_EQ(Shown(engine), notice) << "still up, half a second before its time";
    for (int i = 0; i < static_cast<int>(1 / kStep); ++i) engine.Frame(kStep);
    EXPECT_EQ(Shown(engine), "") << "gone on real time, with the game's clock held";
    Time::SetTimeScale(1);
}

}  // namespace
}  // namespace vorla

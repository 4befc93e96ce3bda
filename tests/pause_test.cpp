// SPDX-License-Identifier: MIT
// The pause a window that lost the focus shows: the game holds still until a press, counts 3, 2, 1 on
// real time and goes on; nothing the player presses meanwhile reaches the game, whose state stays.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "flow/game_manager.h"
#include "platform/engine.h"
#include "platform/input.h"
#include "platform/random.h"
#include "platform/time.h"
#include "platform/ui/label.h"
#include "player/player_controller.h"
#include "scenes/level_scenes.h"
#include "scenes/scenes.h"
#include "ui/pause_screen.h"

namespace vorla {
namespace {

constexpr float kStep = 1.0f / 60.0f;

class Paused : public testing::Test {
protected:
    // Seeding comes before the scene is loaded so that each test gets the same draws. The frames
    // then run without input until the manager reports Playing, which gives every test a running
    // game to interrupt.
    Paused() {
        RegisterScenes();
        Random::Seed(2);
        Input::SetScreen(540, 960, 160);
        engine_.LoadSceneNow(kMeadowScene);
        while (GameManager::Instance->gameState() != GameState::Playing) Frame({});
    }
    // Input is static and outlives the fixture, so an empty frame clears any press before the next
    // test.
    ~Paused() override { Input::Feed({}); }

    // One frame as the desktop runs it: the pause first takes what it wants of the input.
    void Frame(const InputFrame& input) {
        // The filter must run before the engine's frame, or the game would see the press in the
        // same frame the pause takes it.
        Input::Feed(pause_.Filter(input, kStep));
        engine_.Frame(kStep);
    }
    static InputFrame Tap() {
        InputFrame tap;
        tap.pointerDown = tap.pointerHeld = true;
        tap.pointerPosition = {270, 480};
        return tap;
    }
    PlayerController& runner() { return *GameManager::Instance->playerController; }
    // An absent or hidden counter gives an empty string, so such a frame would show up as an extra
    // element in the set of counts.
    std::string Count() {
        const SceneObject* count = engine_.FindObject("pauseCount");
        return count && count->activeInHierarchy() ? count->GetComponent<Label>()->text() : "";
    }

    // The engine is declared first because the pause screen holds on to it from construction;
    // members are destroyed in reverse, so the screen goes first.
    Engine engine_;
    PauseScreen pause_{engine_};
};

TEST_F(Paused, HoldsTheGameUntilAPressThenCountsInOnRealTime) {
    pause_.Pause();
    const Vec3 at = runner().transform().position();
    for (int i = 0; i < 120; ++i) Frame({});
    EXPECT_TRUE(pause_.held());
    EXPECT_FALSE(pause_.countingIn());
    EXPECT_LT(Distance(runner().transform().position(), at), 0.01f) << "the game stands still";
    ASSERT_NE(engine_.FindObject("pausePlay"), nullptr);

    Frame(Tap());
    EXPECT_TRUE(pause_.countingIn());
    std::set<std::string> counts;
    // It starts at 1 for the frame with the resuming tap. The limit of 400 frames, about 6.7
    // seconds, ends the loop if the count never finishes.
    int frames = 1;
    while (pause_.held() && frames < 400) {
        counts.insert(Count());
        Frame(frames % 20 == 0 ? Tap() : InputFrame{});  // taps during the count are the pause's too
        ++frames;
    }
    EXPECT_FALSE(pause_.held());
    EXPECT_NEAR(frames * kStep, PauseScreen::kCountInSeconds, 3 * kStep);
    EXPECT_EQ(counts, (std::set<std::string>{"3", "2", "1"}));
    EXPECT_EQ(engine_.FindObject("PauseScreen"), nullptr);
    EXPECT_EQ(Time::timeScale(), 1);
    EXPECT_EQ(runner().jumpsTaken, 0) << "no press of the pause is a jump";
    EXPECT_LT(Distance(runner().transform().position(), at), 0.1f) << "it ran one frame at most";
    EXPECT_EQ(GameManager::Instance->gameState(), GameState::Playing) << "the pause is no game state";

    for (int i = 0; i < 10; ++i) Frame({});
    EXPECT_GT(Distance(runner().transform().position(), at), 0.5f) << "and the run goes on";
    Frame(Tap());
    EXPECT_EQ(runner().jumpsTaken, 1);
}

TEST_F(Paused, LosingTheFocusAgainDuringTheCountWaitsForANewPress) {
    pause_.Pause();
    Frame(Tap());
    // Sixty frames are one second, so the second loss of focus falls inside the count.
    for (int i = 0; i < 60; ++i) Frame({});
    pause_.Pause();
    EXPECT_FALSE(pause_.countingIn());
    // Five seconds without input must not resume the game, so the interrupted count may not go on
    // by itself.
    for (int i = 0; i < 300; ++i) Frame({});
    EXPECT_TRUE(pause_.held());
    EXPECT_EQ(Time::timeScale(), 0);
    InputFrame key;
    key.submit = true;
    Frame(key);
    EXPECT_TRUE(pause_.countingIn()) << "a key resumes as a tap does";
}

}  // namespace
}  // namespace vorla

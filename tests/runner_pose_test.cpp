// SPDX-License-Identifier: MIT
// The runner's motion on a real level: the run cycle, the puff of a landing, and the death's burst with
// a shake of the drawn view only, the level camera standing still.
#include <gtest/gtest.h>

#include <cmath>

#include "flow/game_manager.h"
#include "platform/animation/particle_system.h"
#include "platform/engine.h"
#include "platform/input.h"
#include "platform/random.h"
#include "platform/render/camera.h"
#include "platform/render/render_world.h"
#include "platform/time.h"
#include "player/player_controller.h"
#include "player/runner_pose.h"
#include "scenes/level_scenes.h"
#include "scenes/scenes.h"

namespace vorla {
namespace {

// Plays a real level frame by frame and watches the runner's legs, its particle effects and the
// offset of the drawn view. The fixture loads the scene and runs it until play begins, so each
// test starts with the runner on its way. Input, the random seed and the game manager are shared
// by the whole program, which is why the fixture sets them before loading and clears the input
// afterwards.
constexpr float kStep = 1.0f / 60.0f;

class Pose : public testing::Test {
protected:
    explicit Pose(const char* scene = kCanyonScene) {
        RegisterScenes();
        // Set before the scene loads, so that the course and the moment of the fall are the same
        // on each run.
        Random::Seed(4);
        Input::SetScreen(540, 960, 160);
        engine_.LoadSceneNow(scene);
        while (GameManager::Instance->gameState() != GameState::Playing) Frame();
    }
    ~Pose() override { Input::Feed({}); }

    void Frame(bool tap = false) {
        InputFrame input;
        // Down and held together describe the first frame of a touch. The next Frame() without a
        // tap feeds an empty input and lifts the finger.
        input.pointerDown = input.pointerHeld = tap;
        Input::Feed(input);
        engine_.Frame(kStep);
    }
    PlayerController& runner() { return *GameManager::Instance->playerController; }
    RunnerPose& pose() { return *runner().sceneObject().GetComponent<RunnerPose>(); }
    float LegAngle(int i) {
        return pose().legs[static_cast<std::size_t>(i)]->transform().localEulerAngles().x;
    }

    Engine engine_;
};

TEST_F(Pose, LegsSwingInTurnAndALandingPuffsDust) {
    ASSERT_EQ(pose().legs.size(), 2u);
    float widest = 0;
    for (int i = 0; i < 30; ++i) {
        Frame();
        // Brings an angle given between 0 and 360 into the range from -180 to 180, so that 340
        // reads as -20 and can be compared with the other leg's 20.
        const float left = std::remainder(LegAngle(0), 360.0f), right = std::remainder(LegAngle(1), 360.0f);
        EXPECT_NEAR(left, -right, 0.01f) << "the legs swing against each other";
        widest = std::fmax(widest, std::fabs(left));
    }
    EXPECT_GT(widest, 20) << "a stride, not a glide";

    Frame(/*tap=*/true);
    EXPECT_FALSE(pose().dust->IsAlive());
    bool landed = false;
    // Waits up to two seconds and stops at the first puff. The check just before it makes sure the
    // dust was not already there at take-off.
    for (int i = 0; i < 120 && !landed; ++i) {
        Frame();
        landed = pose().dust->IsAlive();
    }
    EXPECT_TRUE(landed) << "dust when the feet come down";
}

TEST_F(Pose, DeathBurstsAndShakesTheDrawnViewWhileTheCameraStandsStill) {
    // Without taps the runner falls at the first turn.
    for (int i = 0; i < 1200 && !runner().isDead; ++i) Frame();
    ASSERT_TRUE(runner().isDead);
    const Vec3 camera = Camera::main()->transform().position();
    bool shook = false;
    // The shake is looked for over twelve frames, a fifth of a second, because a single frame may
    // catch the offset near zero.
    for (int i = 0; i < 12; ++i) {
        Frame();
        shook = shook || Length(engine_.render().settings().viewShake) > 0.01f;
    }
    EXPECT_TRUE(shook);
    EXPECT_TRUE(pose().burst->IsAlive());
    for (int i = 0; i < 60; ++i) Frame();
    // Compared with exactly 0: after another second the offset must be gone, not merely small.
    EXPECT_EQ(Length(engine_.render().settings().viewShake), 0) << "a short shake";
    EXPECT_EQ(Camera::main()->transform().position(), camera) << "the level camera never moves";
}

}  // namespace
}  // namespace vorla

// SPDX-License-Identifier: MIT
// The level camera, the follow camera and the orbit camera, with the runner moved by the test.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "flow/game_manager.h"
#include "platform/engine.h"
#include "platform/input.h"
#include "platform/render/camera.h"
#include "platform/render/material.h"
#include "player/camera_controller.h"
#include "player/camera_follow.h"
#include "player/camera_holder.h"
#include "player/player_controller.h"

namespace vorla {
namespace {

// Runs the cameras in small scenes built by hand, moves their targets directly and compares
// positions after fixed frames. CameraLevel wires a runner, a game manager and the level camera
// together; OrbitCamera does the same for the orbit camera and feeds it input. Both need a first
// frame before anything is measured, since the cameras take their starting offset or angles from
// the scene then. The tables also pin down the helpers the cameras use, Slerp and ClampAngle.
constexpr float kStep = 1.0f / 60.0f;
constexpr Vec3 kCameraAt{0, 5, -10};  // pitched down 20 degrees, looking along +z

// The tolerance holds for each axis on its own, not for the distance between the points.
void ExpectNear(Vec3 actual, Vec3 expected, float tolerance, const std::string& what = "") {
    EXPECT_NEAR(actual.x, expected.x, tolerance) << what;
    EXPECT_NEAR(actual.y, expected.y, tolerance) << what;
    EXPECT_NEAR(actual.z, expected.z, tolerance) << what;
}

// A level camera and a runner that stands where the test puts it (its behaviour has no conductor of
// its own, so it does nothing by itself).
class CameraLevel {
public:
    // The components get their fields between BeginBatch() and EndBatch(), so they are fully wired
    // when the batch closes.
    explicit CameraLevel(Vec3 runnerAt) {
        engine_.BeginBatch();
        SceneObject& start = engine_.CreateObject("StartPlayer");
        // The position goes on the start marker, not on the runner. The runner stands there after
        // the first step, so a test has to step once before it moves the runner.
        start.transform().SetPosition(runnerAt);
        SceneObject& runner = engine_.CreateObject("Runner");
        runner_ = &runner.AddComponent<PlayerController>();
        GameManager& manager = engine_.CreateObject("GameManager").AddComponent<GameManager>();
        manager.isMain = true;
        manager.listPlayers = {&runner};
        manager.startPlayer = &start;

        SceneObject& cameraObject = engine_.CreateObject("Main Camera");
        cameraObject.SetTag("MainCamera");
        cameraObject.transform().SetPosition(kCameraAt);
        cameraObject.transform().SetEulerAngles({20, 0, 0});
        cameraObject.AddComponent<Camera>();
        camera_ = &cameraObject.AddComponent<CameraController>();
        camera_->gameManager = &manager;
        camera_->cameraSpeed = 5;
        camera_->rockMaterial = rock_;
        engine_.EndBatch();
    }

    void Step(int frames = 1) {
        for (int i = 0; i < frames; ++i) engine_.Frame(kStep);
    }
    Engine& engine() { return engine_; }
    CameraController& camera() { return *camera_; }
    Vec3 cameraAt() const { return camera_->transform().position(); }
    Transform& runner() { return runner_->transform(); }
    PlayerController& runnerControl() { return *runner_; }
    Material& rock() { return *rock_; }

private:
    Engine engine_;
    std::shared_ptr<Material> rock_ = std::make_shared<Material>("Rock");
    PlayerController* runner_ = nullptr;
    CameraController* camera_ = nullptr;
};

constexpr Vec3 kLowerRight{2, 0, 0};

TEST(CameraController, WaitsForTheRunnerInTheLowerRightOfTheView) {
    struct Case {
        const char* name;
        Vec3 runnerAt;
        bool follows;
    };
    // The two waiting cases each fail one condition only. {-2, 0, 0} is as low as the good spot
    // but left of centre, and {2, 6, 0} is on the right but too high.
    const Case cases[] = {
        {"left half", {-2, 0, 0}, false},
        {"upper part", {2, 6, 0}, false},
        {"lower right", kLowerRight, true},
    };
    for (const Case& c : cases) {
        CameraLevel level(c.runnerAt);
        level.Step();
        const Vec3 view = Camera::main()->WorldToViewportPoint(c.runnerAt);
        // Checks the table itself: the runner counts as lower right from the middle of the view
        // rightwards and up to 0.6 of its height. Should the camera's view change, this line fails
        // rather than the case quietly testing something else.
        EXPECT_EQ(view.x >= 0.5f && view.y <= 0.6f, c.follows) << c.name << ": the case is where it says";
        EXPECT_EQ(level.camera().stop, !c.follows) << c.name;
        EXPECT_EQ(level.camera().stopCheck, c.follows) << c.name;
        if (c.follows) {
            // The offset is camera minus runner, {-2, 5, -10} here. The later tests measure the
            // camera's forward and downward moves against it.
            EXPECT_EQ(level.camera().originalDistance, kCameraAt - c.runnerAt) << c.name;
            continue;
        }
        // The runner walks 4 units straight ahead, which does not bring it into the lower right,
        // so the camera keeps waiting.
        for (int i = 0; i < 20; ++i) {
            level.runner().Translate({0, 0, 0.2f});
            level.Step();
        }
        EXPECT_EQ(level.cameraAt(), kCameraAt) << c.name << ": stands still";
    }
}

TEST(CameraController, MovesAtCameraSpeedOnlyWhileTheRunnerIsAhead) {
    CameraLevel level(kLowerRight);
    level.Step();
    CameraController& camera = level.camera();
    // The distance covered in one frame, 5 / 60 times the smooth factor. It does not depend on how
    // far ahead the runner is.
    const float stride = camera.cameraSpeed * kStep * camera.smoothFactor;

    for (int i = 0; i < 10; ++i) {  // a fast runner: the camera keeps its own pace
        level.runner().Translate({0, 0, 0.3f});
        const Vec3 before = level.cameraAt();
        level.Step();
        ExpectNear(level.cameraAt() - before, {0, 0, stride}, 1e-3f, "fast runner");
    }
    // A runner that stops: the camera catches up to the starting distance, then stands.
    for (int i = 0; i < 200; ++i) level.Step();
    const Vec3 caughtUp = level.cameraAt();
    // The z offset starts at -10 and drops below that while the runner is ahead. The camera moves
    // in whole strides until the offset is back at -10 or above, so it may overshoot by less than
    // one stride.
    EXPECT_GE((caughtUp - level.runner().position()).z, camera.originalDistance.z);
    EXPECT_LT((caughtUp - level.runner().position()).z, camera.originalDistance.z + stride + 1e-3f);
    // Backwards and sideways: the z offset becomes about -7, which is no longer behind the start
    // value, and the move in x is not followed at all.
    level.runner().Translate({-1, 0, -3});
    level.Step(30);
    EXPECT_EQ(level.cameraAt(), caughtUp) << "never moves backwards";
}

TEST(CameraController, SinksByTheExtraHeightOverItsSmoothTime) {
    CameraLevel level(kLowerRight);
    level.Step();
    const float startY = level.cameraAt().y;

    // The camera was 5 above the runner and is now 7 above, so the extra height to sink is 2.
    level.runner().Translate({0, -2, 0});
    level.Step(15);  // 0.25 s
    // Half of the 2 units after 15 frames; the whole sink takes 30 frames, or 0.5 s.
    EXPECT_NEAR(level.cameraAt().y, startY - 1, 1e-3f);
    level.runner().Translate({0, -1, 0});  // asked again while sinking: dropped
    level.Step(15);
    // The first sink ends at its own 2 units. The further drop of 1 neither lengthens it nor
    // restarts it.
    EXPECT_NEAR(level.cameraAt().y, startY - 2, 1e-4f);
    EXPECT_EQ(level.cameraAt().z, kCameraAt.z) << "x and z are left as they are";

    // A sink takes 30 frames, and the two extra leave room for the old one to end and the new one
    // to begin. The camera is then at 2 over a runner at -3, which is the starting height of 5
    // again.
    level.Step(32);  // the sink ends, then the next request takes the rest
    EXPECT_NEAR(level.cameraAt().y, startY - 3, 1e-4f);
    level.Step(10);
    EXPECT_NEAR(level.cameraAt().y, startY - 3, 1e-4f) << "never rises";
}

TEST(CameraController, StandsStillOnceTheRunnerIsDead) {
    CameraLevel level(kLowerRight);
    level.Step();
    level.runner().Translate({0, -2, 0});
    // Stops in the middle of a sink, so that death has something to cut short.
    level.Step(5);
    level.runnerControl().isDead = true;
    level.Step();
    // Taken after one more step, because the running sink notices the death only then.
    const Vec3 still = level.cameraAt();
    EXPECT_FALSE(level.camera().isMoving) << "the sink ends at its next step";
    // Down and ahead at once: either move would set the camera going if the runner were alive.
    level.runner().Translate({0, -3, 5});
    level.Step(30);
    EXPECT_EQ(level.cameraAt(), still);
}

TEST(CameraController, LeavesTheRockMaterialWithItsAuthoredHeights) {
    CameraLevel level(kLowerRight);
    // A value that differs from the authored one, set before the first step, shows that the camera
    // writes its own heights and does not adopt what it finds.
    level.rock().SetFloat("_StartY", 3);
    level.Step();
    EXPECT_EQ(level.rock().GetFloat("_StartY"), -5.0f);
    EXPECT_EQ(level.rock().GetFloat("_EndY"), -14.0f);
    // Changed again so that the check after the destruction can pass only if destroying the camera
    // writes the heights back.
    level.rock().SetFloat("_StartY", 1);
    level.rock().SetFloat("_EndY", 1);
    // The level keeps its own pointer to the material, so it can still be read. level.camera() and
    // level.cameraAt() must not be used from here on.
    level.engine().DestroyImmediate(level.camera().sceneObject());
    EXPECT_EQ(level.rock().GetFloat("_StartY"), -5.0f);
    EXPECT_EQ(level.rock().GetFloat("_EndY"), -14.0f);
}

TEST(Slerp, TurnsTheDirectionAndBlendsTheLength) {
    // Sine and cosine of 45 degrees, the direction half way between two axes.
    const float r = std::sqrt(0.5f);
    struct Case {
        const char* name;
        Vec3 from, to;
        float t;
        Vec3 expected;
    };
    // From {1, 0, 0} to {0, 0, 3} at 0.5 the length is (1 + 3) / 2 = 2 and the angle 45 degrees,
    // giving {1.41, 0, 1.41}; a straight blend would give {0.5, 0, 1.5}. The origin has no
    // direction to turn from, so there only the length grows, to 2 of 4.
    const Case cases[] = {
        {"start", {1, 0, 0}, {0, 0, 3}, 0, {1, 0, 0}},
        {"end", {1, 0, 0}, {0, 0, 3}, 1, {0, 0, 3}},
        {"half way turns half the angle", {2, 0, 0}, {0, 0, 2}, 0.5f, {2 * r, 0, 2 * r}},
        {"length goes linearly", {1, 0, 0}, {0, 0, 3}, 0.5f, {2 * r, 0, 2 * r}},
        {"same direction", {1, 1, 0}, {3, 3, 0}, 0.25f, {1.5f, 1.5f, 0}},
        {"factor clamped above", {1, 0, 0}, {0, 2, 0}, 4, {0, 2, 0}},
        {"factor clamped below", {1, 0, 0}, {0, 2, 0}, -1, {1, 0, 0}},
        {"from the origin", {0, 0, 0}, {0, 4, 0}, 0.5f, {0, 2, 0}},
    };
    for (const Case& c : cases) ExpectNear(Slerp(c.from, c.to, c.t), c.expected, 1e-5f, c.name);
    // Opposite vectors fix no plane to turn in, so only the length and the right angle to the
    // start are checked, not the side it turns to. A straight blend would pass through zero.
    const Vec3 opposite = Slerp({1, 0, 0}, {-1, 0, 0}, 0.5f);
    EXPECT_NEAR(Length(opposite), 1.0f, 1e-5f) << "opposite directions still turn";
    EXPECT_NEAR(opposite.x, 0.0f, 1e-5f);
}

TEST(CameraFollow, KeepsItsFirstOffsetToTheTarget) {
    Engine engine;
    engine.BeginBatch();
    SceneObject& target = engine.CreateObject("Target");
    target.transform().SetPosition({1, 0, 2});
    SceneObject& cameraObject = engine.CreateObject("Camera");
    cameraObject.transform().SetPosition({1, 4, -4});
    CameraFollow& follow = cameraObject.AddComponent<CameraFollow>();
    follow.player = &target;
    engine.EndBatch();
    engine.Frame(kStep);
    // Camera minus target on the first frame: {1, 4, -4} - {1, 0, 2}. The target may move only
    // after this frame, or the offset would come out different.
    EXPECT_EQ(follow.cameraOffset, (Vec3{0, 4, -6}));

    target.transform().Translate({3, -1, 4});
    engine.Frame(kStep);
    const Vec3 firstStep = cameraObject.transform().position();
    EXPECT_GT(firstStep.x, 1.0f);
    EXPECT_LT(firstStep.x, 4.0f) << "eases towards it";
    // The goal is {4, 3, 0}. The easing has to close the gap of 3 in x to within 0.0001 in these
    // 40 frames.
    for (int i = 0; i < 40; ++i) engine.Frame(kStep);
    ExpectNear(cameraObject.transform().position(), target.transform().position() + follow.cameraOffset,
               1e-4f);
}

class OrbitCamera {
public:
    explicit OrbitCamera(Vec3 startEuler = {30, 10, 0}) {
        Input::SetScreen(540, 960, 160);
        engine_.BeginBatch();
        SceneObject& target = engine_.CreateObject("Target");
        target.transform().SetPosition({1, 2, 3});
        SceneObject& cameraObject = engine_.CreateObject("Camera");
        cameraObject.transform().SetEulerAngles(startEuler);
        holder_ = &cameraObject.AddComponent<CameraHolder>();
        holder_->Holder = &target;
        engine_.EndBatch();
        // The first frame reads the start angles into the holder, pitch into y and yaw into x, and
        // places the camera.
        Step({});
    }
    // The input is static, so a drag still held would carry over into the next test.
    ~OrbitCamera() { Input::Feed({}); }

    void Step(const InputFrame& input) {
        Input::Feed(input);
        engine_.Frame(kStep);
    }
    // The default point lies outside the reserved top left corner, so the drag turns the camera.
    static InputFrame Drag(float mouseX, float mouseY, Vec2 at = {270, 300}) {
        InputFrame input;
        input.buttonHeld[0] = true;
        input.pointerHeld = true;
        input.pointerPosition = at;
        input.mouseX = mouseX;
        input.mouseY = mouseY;
        return input;
    }
    CameraHolder& holder() { return *holder_; }
    // Where placing puts the camera for the holder's angles and distance.
    Vec3 PlacedAt() const {
        // Starts currDistance behind the target along z, turns by pitch and yaw, then moves to the
        // target. It reads the holder's current values, so it checks only the placing; the tests
        // check the angles and the distance separately.
        return Quat::Euler({holder_->y, holder_->x, 0}).Rotate({0, 0, -holder_->currDistance}) +
               holder_->Holder->transform().position();
    }
    Vec3 at() const { return holder_->transform().position(); }

private:
    Engine engine_;
    CameraHolder* holder_ = nullptr;
};

TEST(CameraHolder, DragsOrbitWithinThePitchLimits) {
    struct Case {
        const char* name;
        float mouseX, mouseY;
        float x, y;  // after one drag
    };
    // One unit of mouse turns the yaw by +5 and the pitch by -2.4. Moving -100 would take the
    // pitch from 30 to 270, which is cut to 80; moving 100 would take it to -210, cut to -20.
    const Case cases[] = {
        {"small drag", 1, 1, 10 + 5, 30 - 2.4f},
        {"up to the top", 0, -100, 10, 80},
        {"down to the bottom", 0, 100, 10, -20},
    };
    for (const Case& c : cases) {
        OrbitCamera orbit;
        orbit.Step(OrbitCamera::Drag(c.mouseX, c.mouseY));
        EXPECT_NEAR(orbit.holder().x, c.x, 1e-3f) << c.name;
        EXPECT_NEAR(orbit.holder().y, c.y, 1e-3f) << c.name;
        ExpectNear(orbit.at(), orbit.PlacedAt(), 1e-4f, c.name);
        EXPECT_FALSE(Input::cursorVisible()) << c.name;
        EXPECT_TRUE(Input::cursorLocked()) << c.name;
        // A frame without the button ends the drag and gives the cursor back.
        orbit.Step({});
        EXPECT_TRUE(Input::cursorVisible()) << c.name << ": released";
    }
}

TEST(CameraHolder, APitchBelowTheHorizonStaysBelowIt) {
    // The same pitch written as 350 would be clamped to 80 and throw the camera to the top, so the
    // holder has to keep it as -10.
    OrbitCamera orbit({-10, 0, 0});
    EXPECT_NEAR(orbit.holder().y, -10, 1e-3f);
    // A drag without movement still goes through the clamp, which must leave -10 alone.
    orbit.Step(OrbitCamera::Drag(0, 0));
    EXPECT_NEAR(orbit.holder().y, -10, 1e-3f);
}

TEST(CameraHolder, TheTopLeftCornerIsReserved) {
    OrbitCamera orbit;
    const Vec3 before = orbit.at();
    const float yaw = orbit.holder().x;
    const float distance = orbit.holder().currDistance;
    // On a screen 540 wide and 960 high, with y counted upwards, this point is near the top left.
    InputFrame corner = OrbitCamera::Drag(5, 5, {100, 900});
    corner.scrollWheel = 0.1f;
    orbit.Step(corner);
    EXPECT_EQ(orbit.holder().x, yaw) << "no turn";
    EXPECT_EQ(orbit.at(), before) << "the zoom waits";
    // The wheel still changes the distance, by 20 per unit, so 0.1 takes off 2. Only the placing
    // is held back.
    EXPECT_NEAR(orbit.holder().currDistance, distance - 2, 1e-5f);

    // With the corner released the camera is placed without a drag, and the stored distance takes
    // effect.
    orbit.Step({});
    ExpectNear(orbit.at(), orbit.PlacedAt(), 1e-4f, "placed at the new distance");
    EXPECT_NEAR(Distance(orbit.at(), orbit.holder().Holder->transform().position()), distance - 2, 1e-4f);
}

TEST(CameraHolder, DistanceFloorComesBeforeTheWheel) {
    OrbitCamera orbit;
    orbit.holder().currDistance = 2;
    InputFrame zoomIn;
    zoomIn.scrollWheel = 0.05f;
    // The floor is checked first and 2 passes it; then the wheel takes off 0.05 * 20 = 1. The next
    // frame's check lifts the distance back to 2.
    orbit.Step(zoomIn);
    EXPECT_NEAR(orbit.holder().currDistance, 1, 1e-5f) << "below 2 for one frame";
    orbit.Step({});
    EXPECT_EQ(orbit.holder().currDistance, 2);
}

TEST(CameraHolder, ClampAngleWrapsOnceThenClamps) {
    struct Case {
        float angle, expected;
    };
    // 400 wraps to 40 and -370 to -10, both inside the limits. 100 and -30 are within one turn, so
    // they don't wrap and are cut to the nearest limit.
    const Case cases[] = {{400, 40}, {-370, -10}, {100, 80}, {-30, -20}, {45, 45}};
    for (const Case& c : cases) EXPECT_EQ(CameraHolder::ClampAngle(c.angle, -20, 80), c.expected) << c.angle;
}

}  // namespace
}  // namespace vorla

// SPDX-License-Identifier: MIT
// Fixed-step play: the accumulator at the display rates players have, the presses handed to the steps,
// and a level driven with uneven frame times against the same presses stepped as the simulator steps
// and given to vorla-sim itself.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <fstream>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/sim_trace.h"
#include "flow/game_manager.h"
#include "platform/engine.h"
#include "platform/fixed_step.h"
#include "platform/input.h"
#include "platform/prefs.h"
#include "platform/random.h"
#include "player/player_controller.h"
#include "progress/score_manager.h"
#include "scenes/level_scenes.h"
#include "scenes/scenes.h"
#include "sim_process.h"

namespace vorla {
namespace {

// Frame times around 1/hz, each off by up to `jitter` of a frame; seeded, so a failure reproduces.
class UnevenFrames {
public:
    UnevenFrames(double hz, double jitter, std::uint32_t seed) : hz_(hz), jitter_(jitter), rng_(seed) {}
    double Next() { return (1 + jitter_ * std::uniform_real_distribution<double>(-1, 1)(rng_)) / hz_; }

private:
    double hz_, jitter_;
    std::mt19937 rng_;
};

TEST(FixedStep, StepsFollowRealTimeAtEveryDisplayRate) {
    struct Case {
        double displayHz;
        int stepHz;
        double jitter;
        int fewest, most;  // steps in one frame
    };
    const Case cases[] = {
        {30, 30, 0, 1, 1},   {60, 60, 0, 1, 1},   {144, 60, 0, 0, 1},   {30, 60, 0, 2, 2},
        {30, 60, 0.4, 1, 3}, {60, 60, 0.5, 0, 2}, {144, 60, 0.5, 0, 1}, {144, 30, 0.9, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << c.displayHz << " Hz display, " << c.stepHz << " Hz steps, jitter " << c.jitter);
        FixedStep clock;
        UnevenFrames frames(c.displayHz, c.jitter, 15);
        double real = 0;
        std::int64_t steps = 0;
        int fewest = 1 << 30, most = 0;
        for (int i = 0; i < static_cast<int>(c.displayHz * 20); ++i) {
            const double dt = frames.Next();
            real += dt;
            const int n = clock.Advance(dt, c.stepHz);
            steps += n;
            fewest = std::min(fewest, n);
            most = std::max(most, n);
            // Game time never runs ahead of real time and never lags it by a step or more.
            const double game = static_cast<double>(steps) / c.stepHz;
            ASSERT_LE(game, real + 1e-3 / c.stepHz) << "frame " << i;
            ASSERT_GT(game, real - 1.0 / c.stepHz) << "frame " << i;
        }
        EXPECT_EQ(fewest, c.fewest);
        EXPECT_EQ(most, c.most);
    }
}

TEST(FixedStep, AHitchIsPlayedAsOneLongFrameAndThenPlayGoesOn) {
    FixedStep clock;
    EXPECT_EQ(clock.Advance(1.0 / 60, 60), 1);
    const int afterHitch = clock.Advance(5.0, 60);
    EXPECT_EQ(afterHitch, static_cast<int>(std::lround(FixedStep::kLongestFrame * 60)));
    EXPECT_EQ(clock.Advance(1.0 / 60, 60), 1) << "no debt is carried out of the hitch";
    EXPECT_EQ(clock.Advance(-1.0, 60), 0) << "a clock going back adds nothing";
    EXPECT_EQ(clock.Advance(std::nan(""), 60), 0);
    EXPECT_EQ(clock.Advance(1.0 / 60, 60), 1);
}

TEST(FixedStep, EveryPressReachesExactlyOneStep) {
    FixedStepLoop loop;
    std::vector<InputFrame> seen;
    const auto step = [&](float, const InputFrame& in) { seen.push_back(in); };
    InputFrame press;
    press.pointerDown = press.pointerHeld = true;
    press.pointerPosition = {10, 20};
    press.mouseX = 2;
    // Pressed in a frame too short for a step: it waits for the next one.
    EXPECT_EQ(loop.Frame(0.004, press, 60, step), 0);
    InputFrame held;
    held.pointerHeld = true;
    held.pointerPosition = {12, 20};
    held.mouseX = 3;
    EXPECT_EQ(loop.Frame(0.014, held, 60, step), 1);
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_TRUE(seen[0].pointerDown);
    EXPECT_EQ(seen[0].mouseX, 5) << "motion adds up over the frames";
    EXPECT_EQ(seen[0].pointerPosition.x, 12) << "the latest place";
    // A frame of three steps: only its first sees the release; all see what is held until then.
    InputFrame up;
    up.pointerUp = true;
    EXPECT_EQ(loop.Frame(3.0 / 60, up, 60, step), 3);
    ASSERT_EQ(seen.size(), 4u);
    EXPECT_TRUE(seen[1].pointerUp);
    EXPECT_FALSE(seen[1].pointerDown);
    EXPECT_FALSE(seen[2].pointerUp || seen[3].pointerUp || seen[2].pointerDown);
    EXPECT_EQ(seen[2].mouseX, 0);
    EXPECT_EQ(loop.stepsRun(), 4);
}

// One run of Canyon, traced as vorla-sim traces it, plus the runner's pose and the score every step.
struct SteppedRun {
    std::string trace;
    std::vector<std::int64_t> presses;  // the steps that saw a press
    int pressesMade = 0;                // by the player, in real time
    std::int64_t playingAt = -1;        // the step that ended the countdown
    double realAtPlaying = 0;
    std::vector<std::int64_t> jumps;  // the steps at whose end the runner had taken a new jump
    int score = 0;
};

class TracedLevel {
public:
    TracedLevel(const std::string& path, std::uint64_t seed)
        : path_(path), trace_(std::make_unique<SimTrace>(path)) {
        RegisterScenes();
        Random::Seed(seed);
        Input::SetScreen(540, 960, 160);
        Input::Feed({});
        EngineServices services;
        services.prefs = std::make_unique<MemoryPreferences>();
        engine_ = std::make_unique<Engine>(std::move(services));
        engine_->SetObserver(trace_.get());
        engine_->LoadSceneNow(kCanyonScene);
        engine_->prefs().SetString(GameManager::Instance->Level, "NORMAL");
    }

    void Step(float seconds, const InputFrame& input, double realNow) {
        trace_->SetFrame(step_);
        if (input.pointerDown) run_.presses.push_back(step_);
        Input::Feed(input);
        engine_->Frame(seconds);
        const PlayerController* runner = GameManager::Instance->playerController;
        if (runner) {
            trace_->Event("pose", "\"pos\":" + SimTrace::Vec(runner->transform().position()));
            if (jumpsTaken_ >= 0 && runner->jumpsTaken != jumpsTaken_) run_.jumps.push_back(step_);
            jumpsTaken_ = runner->jumpsTaken;
        }
        if (run_.playingAt < 0 && GameManager::Instance->gameState() == GameState::Playing) {
            run_.playingAt = step_;
            run_.realAtPlaying = realNow;
        }
        trace_->EndFrame(ScoreManager::Instance->Score());
        ++step_;
    }
    std::int64_t steps() const { return step_; }

    SteppedRun Finish() {
        run_.score = ScoreManager::Instance->Score();
        engine_.reset();
        trace_.reset();  // closes the file
        std::ifstream in(path_);
        std::stringstream text;
        text << in.rdbuf();
        run_.trace = text.str();
        return run_;
    }

private:
    std::string path_;
    std::unique_ptr<SimTrace> trace_;  // outlives the engine it watches
    std::unique_ptr<Engine> engine_;
    std::int64_t step_ = 0;
    int jumpsTaken_ = -1;  // none seen before the runner is placed
    SteppedRun run_;
};

constexpr std::int64_t kSteps = 60 * 14;  // the countdown and nine seconds of play
constexpr std::uint64_t kSeed = 11;       // a Canyon path on which the presses below take a turn

// The player's side: frames of uneven length at a display rate, a press now and then in real time.
SteppedRun PlayAtDisplayRate(double hz, const std::string& path) {
    TracedLevel level(path, kSeed);
    FixedStepLoop loop;
    UnevenFrames frames(hz, 0.5, 3);
    std::mt19937 presses(11);
    double real = 0, nextPress = 5.6;
    int made = 0;
    while (level.steps() < kSteps) {
        const double dt = frames.Next();
        real += dt;
        InputFrame polled;
        if (real >= nextPress && real < 13) {  // the last ones reach a step before the end
            ++made;
            polled.pointerDown = polled.pointerHeld = true;
            polled.pointerPosition = {270, 480};
            nextPress = real + std::uniform_real_distribution<double>(0.15, 0.9)(presses);
        }
        loop.Frame(dt, polled, 60, [&](float s, const InputFrame& in) {
            if (level.steps() < kSteps) level.Step(s, in, real);
        });
    }
    SteppedRun run = level.Finish();
    run.pressesMade = made;
    return run;
}

// The simulator's side: one step a frame, a press at each recorded step.
SteppedRun PlayAsTheSimulator(const std::vector<std::int64_t>& presses, const std::string& path) {
    TracedLevel level(path, kSeed);
    std::size_t next = 0;
    while (level.steps() < kSteps) {
        InputFrame in;
        if (next < presses.size() && presses[next] == level.steps()) {
            in.pointerDown = in.pointerHeld = true;
            in.pointerPosition = {270, 480};
            ++next;
        }
        level.Step(StepSeconds(60), in, 0);
    }
    return level.Finish();
}

// vorla-sim itself, given the presses as taps: its summary's score and its trace's jumps, step by step.
void ExpectTheSimulatorAgrees(const SteppedRun& played, const std::string& tracePath) {
    std::string taps;
    for (const std::int64_t p : played.presses) taps += (taps.empty() ? "" : ",") + std::to_string(p);
    const test::Result sim =
        test::Sim("--memory-prefs --scene Canyon --mode normal --seed " + std::to_string(kSeed) +
                  " --frames " + std::to_string(kSteps) + " --taps " + taps + " --trace " + tracePath);
    ASSERT_EQ(sim.status, 0) << sim.out;
    EXPECT_GT(played.score, 0) << "the presses took the runner round a turn";
    EXPECT_EQ(nlohmann::json::parse(sim.out)["score"].get<int>(), played.score);
    std::vector<std::int64_t> jumps;
    std::istringstream lines(test::ReadFile(tracePath));
    for (std::string line; std::getline(lines, line);) {
        const nlohmann::json event = nlohmann::json::parse(line);
        if (event["ev"] == "jump") jumps.push_back(event["f"].get<std::int64_t>());
    }
    EXPECT_FALSE(jumps.empty());
    EXPECT_EQ(jumps, played.jumps);
}

TEST(FixedStepPlay, UnevenFramesAndTheSimulatorGiveTheSameTrace) {
    const std::string dir = testing::TempDir();
    for (const double hz : {30.0, 60.0, 144.0}) {
        SCOPED_TRACE(testing::Message() << hz << " Hz display");
        const SteppedRun played =
            PlayAtDisplayRate(hz, dir + "/fixed_step_played" + std::to_string(int(hz)) + ".jsonl");
        const SteppedRun simulated = PlayAsTheSimulator(
            played.presses, dir + "/fixed_step_simulated" + std::to_string(int(hz)) + ".jsonl");
        ASSERT_GT(played.presses.size(), 5u);
        EXPECT_EQ(static_cast<int>(played.presses.size()), played.pressesMade) << "a press lost or doubled";
        EXPECT_NE(played.trace.find("\"ev\":\"pose\""), std::string::npos);
        EXPECT_TRUE(played.trace == simulated.trace) << "the traces part; see " << dir;
        EXPECT_EQ(simulated.presses, played.presses);
        // The countdown takes its five seconds of game time and of real time at every display rate.
        EXPECT_EQ(played.playingAt, 5 * 60);
        EXPECT_NEAR(played.realAtPlaying, 5.0, 1.0 / 30);
        ExpectTheSimulatorAgrees(played, dir + "/fixed_step_sim" + std::to_string(int(hz)) + ".jsonl");
    }
}

}  // namespace
}  // namespace vorla

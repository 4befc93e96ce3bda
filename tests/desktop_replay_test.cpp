// SPDX-License-Identifier: MIT
// The desktop game's replays: runs played through the desktop's loop (uneven frames, presses in real
// time, restarts) are each seeded and recorded, replay in vorla-sim to the same run, keep each level's
// best, and play back in the game to the summary vorla-sim prints.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/autopilot.h"
#include "app/busy_frames.h"
#include "app/daily_ghost.h"
#include "app/replay_directory.h"
#include "app/run_replays.h"
#include "app/sim_replay.h"
#include "flow/game_manager.h"
#include "platform/engine.h"
#include "platform/fixed_step.h"
#include "platform/input.h"
#include "platform/log.h"
#include "platform/prefs.h"
#include "platform/random.h"
#include "platform/scene_registry.h"
#include "platform/time.h"
#include "player/player_controller.h"
#include "progress/daily_path.h"
#include "progress/daily_run.h"
#include "scenes/level_scenes.h"
#include "scenes/scenes.h"
#include "sim_process.h"
#include "ui/pause_screen.h"

namespace vorla {
namespace {

namespace fs = std::filesystem;

// A run as the player's side saw it, to hold the replays to.
struct Played {
    Replay run;
    std::int64_t deathStep = -1;  // of the run's own steps
};

// The desktop's loop without its window: frames of uneven length through the fixed step, a press
// every 0.15 to 0.9 s of real time, the recorder around each step. Seeds 11, 12, 13...
class DesktopLoop {
public:
    explicit DesktopLoop(const std::string& dir)
        : recorder_(std::make_unique<ReplayDirectory>(dir),
                    [next = std::uint64_t{11}]() mutable { return next++; }) {
        RegisterScenes();
        Random::Seed(99);  // what the menu drew: the levels must not depend on it
        Input::SetScreen(540, 960, 160);
        Input::Feed({});
        EngineServices services;
        services.prefs = std::make_unique<MemoryPreferences>();
        engine_ = std::make_unique<Engine>(std::move(services));
        recorder_.Attach(*engine_);
    }

    Engine& engine() { return *engine_; }
    RunRecorder& recorder() { return recorder_; }

    // The first scene, built outside a frame as the desktop builds it.
    void Start(const std::string& scene) {
        engine_->LoadSceneNow(scene);
        level_ = GameManager::Instance;
    }

    // Plays until `done` says so after a step; false when that took more than `seconds` of real time.
    bool PlayUntil(const std::function<bool()>& done, double seconds = 120) {
        const double end = real_ + seconds;
        while (real_ < end) {
            const double dt = (1 + 0.6 * std::uniform_real_distribution<double>(-1, 1)(rng_)) / 75;
            real_ += dt;
            InputFrame polled;
            if (real_ >= nextPress_) {
                polled.pointerDown = polled.pointerHeld = true;
                polled.pointerPosition = {100, 300};
                nextPress_ = real_ + std::uniform_real_distribution<double>(0.15, 0.9)(rng_);
            }
            bool stop = false;
            loop_.Frame(dt, polled, 60, [&](float s, const InputFrame& in) {
                if (stop) return;
                Step(s, in);
                stop = done();
            });
            if (stop) return true;
        }
        return false;
    }

    // Every run that ended, in order, each with the death step of its level.
    std::vector<Played> runs() const {
        std::vector<Played> runs;
        for (std::size_t i = 0; i < ended_.size(); ++i)
            runs.push_back({ended_[i], i < deaths_.size() ? deaths_[i] : deathStep_});
        return runs;
    }
    // Ends the run in play, as the session ends.
    void Finish() {
        recorder_.Finish();
        Collect();
    }

private:
    void Step(float seconds, const InputFrame& input) {
        recorder_.BeforeStep();
        Input::Feed(input);
        engine_->Frame(seconds);
        recorder_.AfterStep();
        Watch();
    }

    // The death is seen from the runner itself; the recorder's last run changes as a run ends, by its
    // own end or by the next load. Each level plays one run.
    void Watch() {
        const GameManager* gm = GameManager::Instance;
        if (gm != level_) {  // the step that loaded the level is the old run's last
            if (level_) deaths_.push_back(deathStep_);
            level_ = gm;
            step_ = 0;
            deathStep_ = -1;
        } else {
            const PlayerController* p = gm ? gm->playerController : nullptr;
            if (p && p->isDead && deathStep_ < 0) deathStep_ = step_;
            ++step_;
        }
        Collect();
    }

    void Collect() {
        const std::optional<Replay>& last = recorder_.lastRun();
        if (last && (ended_.empty() || ended_.back().seed != last->seed)) ended_.push_back(*last);
    }

    RunRecorder recorder_;
    std::unique_ptr<Engine> engine_;
    FixedStepLoop loop_;
    std::mt19937 rng_{5};
    double real_ = 0, nextPress_ = 5.5;
    const GameManager* level_ = nullptr;
    std::int64_t step_ = 0, deathStep_ = -1;
    std::vector<std::int64_t> deaths_;  // of the levels left, in order
    std::vector<Replay> ended_;
};

bool Over() { return GameManager::Instance && GameManager::Instance->gameState() == GameState::GameOver; }

std::string Keep(const Replay& run, const std::string& path) {
    std::ofstream(path) << WriteReplay(run);
    return path;
}

// The summary keys both programs print.
nlohmann::json Common(const nlohmann::json& summary) {
    nlohmann::json common;
    for (const char* key : {"scene", "seed", "fps", "frames", "state", "score", "best", "coins", "turns",
                            "jumps", "death", "deathFrame", "bullets", "weapon"})
        common[key] = summary[key];
    return common;
}

// The replay played back by the game's own playback, as `vorla --replay` steps it.
nlohmann::json PlayBack(const Replay& run) {
    EngineServices services;
    services.prefs = std::make_unique<MemoryPreferences>();
    Engine engine(std::move(services));
    ReplayPlayback playback(run);
    playback.PlayAll(engine);
    EXPECT_EQ(playback.Verdict("played-back"), 0);
    return nlohmann::json::parse(playback.Summary());
}

class DesktopReplay : public testing::Test {
protected:
    void SetUp() override {
        dir_ = fs::path(testing::TempDir()) / (std::string("vorla_replays_") +
                                               testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    std::string Path(const std::string& name) const { return (dir_ / name).string(); }
    fs::path dir_;
};

TEST_F(DesktopReplay, EveryLevelLoadIsSeededRecordedAndReplaysInTheSimulator) {
    std::vector<Played> runs;
    {
        DesktopLoop desktop(Path("replays"));
        desktop.Start(kCanyonScene);
        // A death, a restart as the game's own reload does it, a second death, then another level.
        for (int restart = 0; restart < 2; ++restart) {
            ASSERT_TRUE(desktop.PlayUntil(&Over)) << "the random presses kill the runner in time";
            std::int64_t after = 0;
            desktop.PlayUntil([&after] { return ++after > 4 * 60; });  // past the run's end
            desktop.engine().LoadScene(restart == 0 ? kCanyonScene : kMeadowScene);
        }
        std::int64_t steps = 0;
        desktop.PlayUntil([&steps] { return ++steps > 20 * 60; });
        desktop.Finish();
        runs = desktop.runs();
    }
    ASSERT_EQ(runs.size(), 3u);
    for (std::size_t i = 0; i < runs.size(); ++i) {
        const Replay& run = runs[i].run;
        SCOPED_TRACE(testing::Message() << "run " << i << " on " << run.level);
        EXPECT_EQ(run.seed, 11 + i) << "each load its own seed";
        EXPECT_EQ(run.mode, "normal");
        EXPECT_EQ(run.width, 540);
        EXPECT_FALSE(run.presses.empty());
        if (i < 2) {
            // Recorded up to three seconds past the game over, and no press after it.
            EXPECT_EQ(run.steps, runs[i].deathStep + 1 + 3 * 60);
            EXPECT_LE(run.presses.back(), runs[i].deathStep);
        }
        const test::Result sim =
            test::Sim("--replay " + Keep(run, Path("run" + std::to_string(i) + ".replay")), true);
        ASSERT_EQ(sim.status, 0) << sim.out;
        const nlohmann::json simulated = nlohmann::json::parse(sim.out.substr(sim.out.find('{')));
        EXPECT_EQ(simulated["score"], run.score);
        EXPECT_EQ(simulated["frames"], run.steps);
        if (i < 2) {
            EXPECT_EQ(simulated["deathFrame"], runs[i].deathStep) << "the same run, step for step";
        }
        EXPECT_EQ(Common(PlayBack(run)), Common(simulated));
    }
    // The best of each level is kept; a tie keeps the older run.
    const Replay& bestCanyon = runs[1].run.score > runs[0].run.score ? runs[1].run : runs[0].run;
    EXPECT_EQ(test::ReadFile(Path("replays/Canyon.replay")), WriteReplay(bestCanyon));
    EXPECT_EQ(test::ReadFile(Path("replays/Meadow.replay")), WriteReplay(runs[2].run));
}

TEST_F(DesktopReplay, ABetterKeptRunStaysAndAnUnwritableDirectoryWarnsOnce) {
    Replay kept;
    kept.version = ThisGame().version;
    kept.level = kCanyonScene;
    kept.mode = "normal";
    kept.character = CharacterName(0);
    kept.score = 50;
    kept.steps = 100;
    fs::create_directories(dir_ / "replays");
    Keep(kept, Path("replays/Canyon.replay"));
    std::ofstream(Path("file")) << "not a directory";
    int warnings = 0;
    ScopedLogSink sink([&warnings](LogLevel level, std::string_view text) {
        warnings +=
            level == LogLevel::Warning && text.find("cannot keep the best runs") != std::string_view::npos;
    });
    for (const std::string& dir : {Path("replays"), Path("file/replays")}) {
        SCOPED_TRACE(dir);
        DesktopLoop desktop(dir);
        desktop.Start(kCanyonScene);
        for (int run = 0; run < 3; ++run) {
            std::int64_t steps = 0;
            ASSERT_TRUE(desktop.PlayUntil([&steps] { return ++steps > 90; }));
            desktop.engine().LoadScene(kCanyonScene);
        }
        int loading = 0;
        desktop.PlayUntil([&loading] { return ++loading == 2; });  // the load's step, then the next
        EXPECT_EQ(desktop.runs().size(), 3u) << "play goes on";
    }
    EXPECT_EQ(test::ReadFile(Path("replays/Canyon.replay")), WriteReplay(kept));
    EXPECT_EQ(warnings, 1);
}

// A window that loses focus holds the game under the pause screen while steps go on, until a press
// and the count-in; those steps are not the run's, and the run still plays back as it went.
TEST_F(DesktopReplay, APauseMidRunLeavesTheRunReplayable) {
    constexpr int kMinute = 60 * 60, kResumeAt = kMinute + 2 * 60;
    Replay run;
    int held = 0;
    {
        RegisterScenes();
        EngineServices services;
        services.prefs = std::make_unique<MemoryPreferences>();
        Engine engine(std::move(services));
        RunRecorder recorder(nullptr, [] { return std::uint64_t{3}; });  // the autopilot lasts on this seed
        recorder.Attach(engine);
        Input::SetScreen(540, 960, 160);
        engine.LoadSceneNow(kCanyonScene);
        PauseScreen pause(engine);
        Autopilot bot;
        for (int step = 0; step < 2 * kMinute + 10 * 60; ++step) {
            if (step == kMinute) pause.Pause();
            InputFrame polled;
            polled.pointerDown = polled.pointerHeld = step == kResumeAt;
            polled = pause.Filter(polled, StepSeconds(60));
            // As the desktop does it: the autopilot drives only a game that is not held.
            const InputFrame input = pause.held() ? polled : bot.Next(engine);
            held += pause.held();
            recorder.BeforeStep();
            Input::Feed(input);
            engine.Frame(StepSeconds(60));
            recorder.AfterStep();
        }
        recorder.Finish();
        run = *recorder.lastRun();
    }
    EXPECT_GT(held, 2 * 60 + 3 * 60) << "held until the press, then counted in";
    EXPECT_EQ(run.steps, 2 * kMinute + 10 * 60 - held);
    EXPECT_GT(run.score, 5) << "turns on both sides of the pause";
    const test::Result sim = test::Sim("--replay " + Keep(run, Path("paused.replay")), true);
    EXPECT_EQ(sim.status, 0) << sim.out;
}

}  // namespace
}  // namespace vorla

namespace vorla {
namespace {

// Today's ghost across a program start: the day's best daily run is kept as a file, and played again
// in an engine of its own it gives the very poses the live run left; a file that does not read or
// reproduce gives no ghost and one warning.
TEST_F(DesktopReplay, TheDaysBestDailyRunGivesTheSameGhostAfterARestart) {
    const CivilDate today{2026, 12, 24};
    const std::string dir = Path("replays");
    fs::create_directories(dir);
    for (const char* day : {"daily-2026-11-23", "daily-2026-11-24", "Canyon-2026-01-01"})
        std::ofstream(dir + "/" + day + ".replay") << "kept\n";
    GhostTrack live;
    Replay kept;
    {
        DesktopLoop desktop(dir);
        const DailyPath path = DailyPathOn(today, DailyLevels());
        DailyRun::Start(path, today);
        desktop.Start(path.level);
        ASSERT_TRUE(desktop.PlayUntil(&Over)) << "the random presses kill the runner in time";
        std::int64_t after = 0;
        desktop.PlayUntil([&after] { return ++after > 4 * 60; });
        desktop.recorder().Finish();
        ASSERT_TRUE(DailyRun::Ghost()) << "the run is the day's first best";
        live = *DailyRun::Ghost();
        kept = *desktop.recorder().lastRun();
        DailyRun::Stop();
    }
    const std::string file = dir + "/" + DailyReplayName(today) + ".replay";
    EXPECT_EQ(test::ReadFile(file), WriteReplay(kept));
    EXPECT_FALSE(fs::exists(dir + "/daily-2026-11-23.replay")) << "31 days back: gone";
    EXPECT_TRUE(fs::exists(dir + "/daily-2026-11-24.replay")) << "30 days back: kept";
    EXPECT_TRUE(fs::exists(dir + "/Canyon-2026-01-01.replay")) << "not a daily run";

    // The next program start: nothing in memory but the file.
    DailyRun::KeepGhost(today, {});
    EXPECT_FALSE(LoadDailyGhost(ReplayDirectory(dir), {2026, 12, 23})) << "no file for that day, no ghost";
    ASSERT_TRUE(LoadDailyGhost(ReplayDirectory(dir), today));
    DailyRun::Start(DailyPathOn(today, DailyLevels()), today);
    ASSERT_TRUE(DailyRun::Ghost());
    EXPECT_EQ(DailyRun::Ghost()->size(), live.size());
    EXPECT_TRUE(*DailyRun::Ghost() == live) << "pose for pose";
    DailyRun::Stop();

    Replay forged = kept;
    forged.score += 1;
    Replay otherDay = kept;
    otherDay.seed ^= 1;
    const std::string text = WriteReplay(kept);
    const struct {
        const char* name;
        std::string text;
        const char* says;
    } damaged[] = {
        {"cut off", text.substr(0, text.size() / 2), "truncated"},
        {"forged score", WriteReplay(forged), "not the"},
        {"not the day's path", WriteReplay(otherDay), "not the path of 2026-12-24"},
    };
    for (const auto& c : damaged) {
        SCOPED_TRACE(c.name);
        std::ofstream(file, std::ios::trunc) << c.text;
        std::vector<std::string> warnings;
        {
            ScopedLogSink sink([&warnings](LogLevel level, std::string_view line) {
                if (level == LogLevel::Warning) warnings.emplace_back(line);
            });
            DailyRun::KeepGhost(today, {});
            EXPECT_FALSE(LoadDailyGhost(ReplayDirectory(dir), today));
        }
        ASSERT_EQ(warnings.size(), 1u);
        EXPECT_NE(warnings[0].find("no ghost today"), std::string::npos) << warnings[0];
        EXPECT_NE(warnings[0].find(c.says), std::string::npos) << warnings[0];
        DailyRun::Start(DailyPathOn(today, DailyLevels()), today);
        EXPECT_FALSE(DailyRun::Ghost());
        DailyRun::Stop();
    }
}

// Today's ghost plays again as the window opens: however long that takes, frames come while it runs,
// the first soon after the start, and a quick one shows none.
TEST(BusyFrames, FramesComeWhileLongWorkRunsAndNoneForQuickWork) {
    using Clock = std::chrono::steady_clock;
    using namespace std::chrono_literals;
    std::atomic<int> shown{0};
    int seenByWork = -1;
    std::vector<Clock::duration> at;  // of each frame, from the start
    const Clock::time_point start = Clock::now();
    WorkWhileShowing(
        [&] {
            // Waits for three frames; without them it gives up after 2 s.
            const Clock::time_point until = Clock::now() + 2s;
            while (shown < 3 && Clock::now() < until) std::this_thread::sleep_for(1ms);
            seenByWork = shown;
        },
        [&] {
            at.push_back(Clock::now() - start);
            ++shown;
        });
    EXPECT_GE(seenByWork, 3) << "frames came while the work ran";
    ASSERT_FALSE(at.empty());
    EXPECT_LT(at.front(), 200ms) << "the first soon after the start";
    int quick = 0;
    WorkWhileShowing([] {}, [&quick] { ++quick; });
    EXPECT_EQ(quick, 0);
}

}  // namespace
}  // namespace vorla

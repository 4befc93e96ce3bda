// SPDX-License-Identifier: MIT
// The game's replays, on the desktop and in the browser. RunRecorder seeds every level load and records
// the run it starts, and keeps the best run of each level and the day's best daily run on a shelf;
// ReplayPlayback feeds a replay's presses back to the engine step by step, as vorla-sim --replay does,
// and sums the run up the same way.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/replay_file.h"
#include "app/replay_shelf.h"
#include "platform/input.h"
#include "platform/local_clock.h"

namespace vorla {

class Engine;

// The seeds of one session's level loads: fresh ones in play, 1, 2, 3... where runs must repeat.
std::function<std::uint64_t()> SessionSeeds(bool repeatable);

// Around each engine step of the game's loop: BeforeStep, the step, AfterStep.
class RunRecorder {
public:
    // `shelf` keeps each level's best run as LEVEL and the day's best daily run as daily-YYYY-MM-DD,
    // for the last 30 days; null keeps none.
    RunRecorder(std::unique_ptr<ReplayShelf> shelf, std::function<std::uint64_t()> nextSeed);

    // Seeds every level load of `engine` from now on; each one begins a new run.
    void Attach(Engine& engine);
    void BeforeStep();
    void AfterStep();
    // Ends the run in play, as the session ends.
    void Finish();

    // The last run that ended, for the tests.
    const std::optional<Replay>& lastRun() const { return lastRun_; }

private:
    std::optional<std::uint64_t> SeedFor(const std::string& scene);
    void Begin();
    void End();
    void KeepIfBest(const Replay& run, const std::string& name);
    std::int64_t BestOf(const std::string& name);
    void ForgetOldDailies(CivilDate today);

    std::unique_ptr<ReplayShelf> shelf_;
    std::function<std::uint64_t()> nextSeed_;
    Engine* engine_ = nullptr;
    bool loaded_ = false;                         // a scene loaded since the last step
    std::optional<Replay> next_;                  // the level run that load begins
    std::optional<CivilDate> nextDaily_, daily_;  // the day of a daily run, next and in play
    Replay run_;                         // the run in play, or the last one, with its presses kept apart:
    std::vector<std::int64_t> presses_;  // reserved once for the longest run
    std::int64_t steps_ = 0;
    std::int64_t overSteps_ = -1;  // steps since the game over; -1 before it
    std::int64_t afterOver_ = 0;   // steps a run goes on after its game over
    int score_ = 0;
    bool inLevel_ = false;                      // run_ is a level run not yet ended
    bool recording_ = false;                    // its steps still count
    std::map<std::string, std::int64_t> best_;  // each kept run's score, by name, once read
    bool warned_ = false;
    std::optional<Replay> lastRun_;
};

// Plays one replay: Prepare before its level loads, then Next and Stepped around each step.
class ReplayPlayback {
public:
    static constexpr float kReplayDpi = 160;  // vorla-sim's screen

    explicit ReplayPlayback(Replay replay) : replay_(std::move(replay)) {}

    // Stores the run's values and seeds its level load.
    void Prepare(Engine& engine);
    // The next step's input: a press at the centre of the run's screen on each of its press steps.
    InputFrame Next(Engine& engine);
    void Stepped();
    // Steps the rest of the run unseen, `step` seconds a step.
    void PlayRest(Engine& engine, float step);
    // The whole run unseen in `engine`: prepares it, loads its level and steps it at the level's rate.
    void PlayAll(Engine& engine);
    bool done() const { return step_ >= replay_.steps || reloaded_; }
    const std::string& level() const { return replay_.level; }
    int width() const { return replay_.width; }
    int height() const { return replay_.height; }

    // The summary line vorla-sim prints for a run, up to its pools.
    std::string Summary() const;
    // The exit status of vorla-sim --replay: 0 when the score is the one claimed, else 1 with one line.
    int Verdict(const std::string& path) const;

private:
    Replay replay_;
    std::int64_t step_ = 0;
    std::size_t nextPress_ = 0;
    bool loaded_ = false, reloaded_ = false;
    int turns_ = 0, jumps_ = 0, jumpsSeen_ = -1;
    Vec3 direction_;
    std::string death_;
    std::int64_t deathStep_ = -1;
};

}  // namespace vorla

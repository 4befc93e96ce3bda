// SPDX-License-Identifier: MIT
// The autopilot on every level: seeds 1 to 20 (or as many as asked), each run capped at a number of
// frames (30000 by default, about eight minutes of play), the easy level in easy mode and the others
// in normal mode. Prints one JSON line per level with the mean, median and lowest score, what ended
// the runs, the autopilot's cost per decision (mean, 99th percentile and worst, in microseconds) and
// its heap allocations per decision once the first second of play is over; then a last line with the
// worst of those figures over the levels.
//   autopilot_bench [FRAMES [SEEDS]]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "alloc_counter.h"
#include "app/autopilot.h"
#include "app/command_line.h"
#include "flow/game_manager.h"
#include "platform/engine.h"
#include "platform/input.h"
#include "platform/log.h"
#include "platform/prefs.h"
#include "platform/random.h"
#include "platform/scene_registry.h"
#include "player/player_controller.h"
#include "progress/score_manager.h"
#include "scenes/scenes.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr float kStep = 1.0f / 60.0f;
// At 60 steps a second this is one second of play. It is counted anew in each run, and the
// decisions it covers are still timed; only their allocations are left out.
constexpr int kWarmUpDecisions = 60;

struct Run {
    int score = 0;
    // Stays empty when the run reaches the frame cap alive, so the death counts of a level can add
    // up to less than its runs.
    std::string death;
};

// Times of the decisions taken while the runner was in play, and the allocations made in them.
struct Cost {
    // One entry for each decision in play, warm-up included, so its size exceeds counted whenever
    // there was any play.
    std::vector<double> us;
    std::size_t allocs = 0, counted = 0;
};

// Plays one seed in a fresh engine with an in-memory store, so no saved progress passes between
// runs. Costs are appended to the caller's total, while the score and cause of death are returned.
Run RunLevel(const std::string& scene, bool easy, std::uint64_t seed, int maxFrames, Cost& cost) {
    using namespace vorla;
    // Seeded before the scene loads, so that random draws made during loading follow the seed too.
    Random::Seed(seed);
    EngineServices services;
    services.prefs = std::make_unique<MemoryPreferences>();
    Engine engine(std::move(services));
    Input::SetScreen(540, 960, 160);
    engine.LoadSceneNow(scene);
    // The key is the level's own name, known only once the scene has loaded; the mode must be in
    // the store before the first frame runs.
    if (GameManager::Instance && !GameManager::Instance->Level.empty())
        engine.prefs().SetString(GameManager::Instance->Level, easy ? "EASY" : "NORMAL");

    Autopilot bot;
    int decisions = 0;
    for (int f = 0; f < maxFrames; ++f) {
        const GameManager* gm = GameManager::Instance;
        const PlayerController* runner = gm ? gm->playerController : nullptr;
        if (runner && runner->isDead) break;
        // Sampled before the decision. Outside play the bot still decides and its input is still
        // fed, but nothing is recorded.
        const bool playing = runner && gm->gameState() == GameState::Playing;
        const std::size_t before = bench::allocations.load();
        const Clock::time_point t0 = Clock::now();
        const InputFrame input = bot.Next(engine);
        const Clock::time_point t1 = Clock::now();
        // Taken before the push_back below, whose vector growth would otherwise count as the
        // autopilot's allocations.
        const std::size_t made = bench::allocations.load() - before;
        if (playing) {
            cost.us.push_back(std::chrono::duration<double, std::micro>(t1 - t0).count());
            // The 61st decision in play is the first whose allocations count.
            if (++decisions > kWarmUpDecisions) {
                cost.allocs += made;
                ++cost.counted;
            }
        }
        Input::Feed(input);
        engine.Frame(kStep);
    }
    Run run;
    run.score = ScoreManager::Instance ? ScoreManager::Instance->Score() : 0;
    const GameManager* gm = GameManager::Instance;
    if (gm && gm->playerController && gm->playerController->isDead)
        run.death = gm->playerController->deathCause;
    // The input state outlives this engine, so the last decision is cleared before the next run.
    Input::Feed({});
    return run;
}

struct Figures {
    double mean = 0, median = 0, usMean = 0, usP99 = 0, usMax = 0, allocs = 0;
    int min = 0;
};

// Needs at least one score, which the minimum of one seed guarantees. It sorts us in place, losing
// the order of the decisions; from cost it reads only the allocation totals.
Figures Summarise(std::vector<int> scores, std::vector<double>& us, const Cost& cost) {
    Figures f;
    std::sort(scores.begin(), scores.end());
    const std::size_t n = scores.size();
    for (const int s : scores) f.mean += s;
    f.mean /= static_cast<double>(n);
    // With 20 scores this averages sorted entries 9 and 10; with 5 it takes entry 2.
    f.median = n % 2 ? scores[n / 2] : 0.5 * (scores[n / 2 - 1] + scores[n / 2]);
    f.min = scores.front();
    if (!us.empty()) {
        std::sort(us.begin(), us.end());
        for (const double u : us) f.usMean += u;
        f.usMean /= static_cast<double>(us.size());
        // For 1000 samples this is entry 990; for a single one, entry 0. The index always stays
        // below the size.
        f.usP99 = us[us.size() * 99 / 100];
        f.usMax = us.back();
    }
    // Zero when no run got past the warm-up.
    f.allocs = cost.counted ? static_cast<double>(cost.allocs) / static_cast<double>(cost.counted) : 0;
    return f;
}

}  // namespace

int main(int argc, char** argv) {
    using namespace vorla;
    std::int64_t maxFrames = 30000, seeds = 20;
    bool help = false;
    // Both upper limits fit in an int, so the later casts lose nothing.
    const std::string error = ParsePositionalNumbers(
        argc, argv, {{"FRAMES", 1, 100'000'000, maxFrames}, {"SEEDS", 1, 100'000, seeds}}, help);
    if (!error.empty()) {
        std::fputs(CommandLineErrorLine("autopilot_bench", error).c_str(), stderr);
        return 2;
    }
    if (help) {
        std::puts("usage: autopilot_bench [FRAMES [SEEDS]]  (defaults: 30000 frames, 20 seeds)");
        return 0;
    }
    ScopedLogSink quiet([](LogLevel, std::string_view) {});
    RegisterScenes();
    Figures worst;
    bool first = true;
    for (const SceneInfo& s : SceneRegistry::All()) {
        if (s.kind != SceneKind::LevelEasy && s.kind != SceneKind::LevelNormal) continue;
        const bool easy = s.kind == SceneKind::LevelEasy;
        std::vector<int> scores;
        std::map<std::string, int> deaths;
        // Shared by all seeds of the level, so longer runs weigh more in its cost figures.
        Cost cost;
        for (int seed = 1; seed <= seeds; ++seed) {
            const Run run =
                RunLevel(s.name, easy, static_cast<std::uint64_t>(seed), static_cast<int>(maxFrames), cost);
            scores.push_back(run.score);
            if (!run.death.empty()) ++deaths[run.death];
        }
        const Figures f = Summarise(scores, cost.us, cost);
        std::string ends;
        // The map yields causes in sorted order, which keeps the output stable between runs.
        for (const auto& [cause, count] : deaths)
            ends += (ends.empty() ? "\"" : ", \"") + cause + "\": " + std::to_string(count);
        std::printf(
            "{\"scene\": \"%s\", \"mode\": \"%s\", \"runs\": %d, \"frames\": %d, \"mean\": %.2f, "
            "\"median\": %.1f, \"min\": %d, \"deaths\": {%s}, \"us_per_decision\": %.2f, "
            "\"p99_us\": %.2f, \"max_us\": %.2f, \"allocs_per_decision\": %.4f}\n",
            s.name.c_str(), easy ? "easy" : "normal", static_cast<int>(seeds), static_cast<int>(maxFrames),
            f.mean, f.median, f.min, ends.c_str(), f.usMean, f.usP99, f.usMax, f.allocs);
        std::fflush(stdout);
        if (first) {
            // The first level is copied whole, since the zeros worst starts with would win every
            // minimum below.
            worst = f;
            first = false;
        }
        // Each figure is taken separately, so the last line may mix values from different levels.
        worst.mean = std::min(worst.mean, f.mean);
        worst.median = std::min(worst.median, f.median);
        worst.min = std::min(worst.min, f.min);
        worst.usMean = std::max(worst.usMean, f.usMean);
        worst.usP99 = std::max(worst.usP99, f.usP99);
        worst.usMax = std::max(worst.usMax, f.usMax);
        worst.allocs = std::max(worst.allocs, f.allocs);
    }
    std::printf(
        "{\"worst\": true, \"mean\": %.2f, \"median\": %.1f, \"min\": %d, \"us_per_decision\": %.2f, "
        "\"p99_us\": %.2f, \"max_us\": %.2f, \"allocs_per_decision\": %.4f}\n",
        worst.mean, worst.median, worst.min, worst.usMean, worst.usP99, worst.usMax, worst.allocs);
    return 0;
}

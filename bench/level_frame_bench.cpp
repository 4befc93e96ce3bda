// SPDX-License-Identifier: MIT
// Frames of a level in play, driven by the autopilot: the median and 99th percentile cost of one frame
// of logic and physics (no rendering), the heap allocations of every frame after the first (those that
// save to the store included) up to the runner's death or the frame count, and the time of the first
// frame, which builds the pools and lays the path.
// Usage: level_frame_bench [frames per level, default 100000]. Prints one JSON line per level and a
// last line with the worst figures and the allocations of all levels together.
#include <algorithm>
#include <chrono>
#include <cstdio>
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
#include "scenes/scenes.h"

namespace {

using Clock = std::chrono::steady_clock;

struct Figures {
    double medianUs = 0, p99Us = 0, firstFrameMs = 0, allocsPerFrame = 0;
    long frames = 0;
    std::size_t allocs = 0;
};

double Micros(Clock::duration d) { return std::chrono::duration<double, std::micro>(d).count(); }

Figures RunLevel(const std::string& scene, std::uint64_t seed, int maxFrames) {
    using namespace vorla;
    Random::Seed(seed);
    EngineServices services;
    services.prefs = std::make_unique<MemoryPreferences>();
    Engine engine(std::move(services));
    Input::SetScreen(540, 960, 160);
    const Clock::time_point build = Clock::now();
    engine.LoadSceneNow(scene);
    if (GameManager::Instance && !GameManager::Instance->Level.empty())
        engine.prefs().SetString(GameManager::Instance->Level, "NORMAL");
    Input::Feed({});
    engine.Frame(1.0f / 60.0f);
    Figures fig;
    fig.firstFrameMs = Micros(Clock::now() - build) / 1000.0;

    Autopilot bot;
    std::vector<double> times;
    times.reserve(static_cast<std::size_t>(maxFrames));
    for (int f = 0; f < maxFrames; ++f) {
        const GameManager* gm = GameManager::Instance;
        if (gm && gm->playerController && gm->playerController->isDead) break;
        Input::Feed(bot.Next(engine));
        const std::size_t before = bench::allocations.load();
        const Clock::time_point t0 = Clock::now();
        engine.Frame(1.0f / 60.0f);
        times.push_back(Micros(Clock::now() - t0));
        fig.allocs += bench::allocations.load() - before;
    }
    fig.frames = static_cast<long>(times.size());
    if (!times.empty()) {
        std::sort(times.begin(), times.end());
        fig.medianUs = times[times.size() / 2];
        fig.p99Us = times[times.size() * 99 / 100];
        fig.allocsPerFrame = static_cast<double>(fig.allocs) / static_cast<double>(times.size());
    }
    return fig;
}

}  // namespace

int main(int argc, char** argv) {
    using namespace vorla;
    std::int64_t maxFrames = 100000;
    bool help = false;
    const std::string error =
        ParsePositionalNumbers(argc, argv, {{"FRAMES", 1, 100'000'000, maxFrames}}, help);
    if (!error.empty()) {
        std::fputs(CommandLineErrorLine("level_frame_bench", error).c_str(), stderr);
        return 2;
    }
    if (help) {
        std::puts("usage: level_frame_bench [FRAMES]  (default: 100000 frames per level)");
        return 0;
    }
    ScopedLogSink quiet([](LogLevel, std::string_view) {});
    RegisterScenes();
    Figures worst;
    for (const SceneInfo& s : SceneRegistry::All()) {
        if (s.kind != SceneKind::LevelEasy && s.kind != SceneKind::LevelNormal) continue;
        const Figures f = RunLevel(s.name, 1, static_cast<int>(maxFrames));
        std::printf(
            "{\"scene\": \"%s\", \"frames\": %ld, \"median_us\": %.2f, \"p99_us\": %.2f, "
            "\"allocs\": %zu, \"allocs_per_frame\": %.6f, \"first_frame_ms\": %.3f}\n",
            s.name.c_str(), f.frames, f.medianUs, f.p99Us, f.allocs, f.allocsPerFrame, f.firstFrameMs);
        worst.medianUs = std::max(worst.medianUs, f.medianUs);
        worst.p99Us = std::max(worst.p99Us, f.p99Us);
        worst.allocs += f.allocs;
        worst.frames += f.frames;
        worst.allocsPerFrame = std::max(worst.allocsPerFrame, f.allocsPerFrame);
        worst.firstFrameMs = std::max(worst.firstFrameMs, f.firstFrameMs);
    }
    std::printf(
        "{\"frames\": %ld, \"median_us\": %.2f, \"p99_us\": %.2f, \"allocs\": %zu, "
        "\"allocs_per_frame\": %.6f, \"first_frame_ms\": %.3f}\n",
        worst.frames, worst.medianUs, worst.p99Us, worst.allocs, worst.allocsPerFrame, worst.firstFrameMs);
    return 0;
}

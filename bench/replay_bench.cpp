// SPDX-License-Identifier: MIT
// What recording a replay costs and weighs: heap allocations of one vorla-sim level run with and
// without --record (the same seed and autopilot) at two lengths, so the per-step cost shows apart from
// the one-off reservation and file write, and the replay's size per minute of play.
// The desktop's recorder is measured the same way: the allocations inside its hooks around each step of
// an autopilot run, after the step that begins the run.
// Then the start-up cost of today's ghost: a 10-minute daily run with the autopilot, played again in
// an engine of its own for its poses.
// Prints one JSON line per length and a last line with the figures.
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include "alloc_counter.h"
#include "app/autopilot.h"
#include "app/daily_ghost.h"
#include "app/replay_file.h"
#include "app/run_replays.h"
#include "app/sim_options.h"
#include "app/sim_replay.h"
#include "app/sim_session.h"
#include "platform/engine.h"
#include "platform/fixed_step.h"
#include "platform/input.h"
#include "platform/log.h"
#include "platform/prefs.h"
#include "progress/daily_path.h"
#include "progress/daily_run.h"
#include "scenes/scenes.h"

namespace {

struct Cost {
    long long extraAllocs = 0;  // of the recorded run over the plain one
    long long steps = 0;
    double bytes = 0;
};

Cost Measure(int minutes, const std::string& file) {
    using namespace vorla;
    SimOptions o;
    o.scene = "Canyon";
    o.memoryPrefs = true;
    o.bot = true;
    o.seed = 3;  // the autopilot lasts the hour on this one
    o.frames = static_cast<std::int64_t>(minutes) * 60 * 60;
    const std::size_t before = bench::allocations.load();
    RunSimulation(o);
    const std::size_t plain = bench::allocations.load() - before;
    o.recordPath = file;
    const std::size_t start = bench::allocations.load();
    RecordSimulation(o);
    const std::size_t recorded = bench::allocations.load() - start;
    Cost c;
    c.extraAllocs = static_cast<long long>(recorded) - static_cast<long long>(plain);
    c.steps = *o.frames;
    c.bytes = static_cast<double>(std::filesystem::file_size(file));
    std::printf("{\"minutes\":%d,\"steps\":%lld,\"extraAllocs\":%lld,\"replayBytes\":%.0f}\n", minutes,
                c.steps, c.extraAllocs, c.bytes);
    return c;
}

// Allocations inside the desktop recorder's hooks over `minutes` of Canyon, the first step left out.
long long DesktopRecorderAllocs(int minutes) {
    using namespace vorla;
    EngineServices services;
    services.prefs = std::make_unique<MemoryPreferences>();
    Engine engine(std::move(services));
    RunRecorder recorder(nullptr, [] { return std::uint64_t{3}; });
    recorder.Attach(engine);
    Input::SetScreen(540, 960, 160);
    engine.LoadSceneNow("Canyon");
    Autopilot bot;
    std::size_t inHooks = 0;
    const std::int64_t steps = static_cast<std::int64_t>(minutes) * 60 * 60;
    for (std::int64_t step = 0; step < steps; ++step) {
        const InputFrame input = bot.Next(engine);
        std::size_t before = bench::allocations.load();
        recorder.BeforeStep();
        if (step > 0) inHooks += bench::allocations.load() - before;
        Input::Feed(input);
        engine.Frame(StepSeconds(60));
        before = bench::allocations.load();
        recorder.AfterStep();
        inHooks += bench::allocations.load() - before;
    }
    recorder.Finish();
    const Replay& run = *recorder.lastRun();
    std::printf(
        "{\"desktopMinutes\":%d,\"score\":%lld,\"presses\":%zu,\"recorderAllocsInSteps\":%zu,"
        "\"replayBytesPerMinute\":%zu}\n",
        minutes, static_cast<long long>(run.score), run.presses.size(), inHooks,
        WriteReplay(run).size() / static_cast<std::size_t>(minutes));
    return static_cast<long long>(inHooks);
}

// Milliseconds to play a `minutes` daily run again for its ghost.
void GhostCost(int minutes, const std::string& file) {
    using namespace vorla;
    const CivilDate day{2026, 12, 24};
    const DailyPath path = DailyPathOn(day, DailyLevels());
    SimOptions o;
    o.scene = path.level;
    o.seed = path.seed;
    o.memoryPrefs = true;
    o.bot = true;
    o.frames = static_cast<std::int64_t>(minutes) * 60 * 60;
    o.recordPath = file;
    DailyRun::Start(path, day);
    RecordSimulation(o);
    DailyRun::Stop();
    std::string error;
    const std::optional<Replay> replay = ReadReplay(file, error);
    const auto start = std::chrono::steady_clock::now();
    const std::optional<GhostTrack> track = replay ? ReplayGhost(*replay, day, error) : std::nullopt;
    const double ms =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    std::printf("{\"ghostLevel\":\"%s\",\"ghostSteps\":%lld,\"ghostPoses\":%zu,\"ghostMs\":%.1f}\n",
                path.level.c_str(), replay ? static_cast<long long>(replay->steps) : 0LL,
                track ? track->size() : std::size_t{0}, ms);
}

}  // namespace

int main() {
    vorla::RegisterScenes();
    vorla::ScopedLogSink quiet([](vorla::LogLevel, std::string_view) {});
    const std::string file = (std::filesystem::temp_directory_path() / "vorla_replay_bench.txt").string();
    Measure(1, file);  // the first run in a process pays for what lasts it: not a cost of recording
    const Cost shortRun = Measure(1, file);
    const Cost longRun = Measure(10, file);
    const double perStep = static_cast<double>(longRun.extraAllocs - shortRun.extraAllocs) /
                           static_cast<double>(longRun.steps - shortRun.steps);
    std::printf("{\"recordAllocsPerStep\":%.4f,\"replayBytesPerMinute\":%.0f}\n", perStep,
                longRun.bytes / 10);
    std::filesystem::remove(file);
    DesktopRecorderAllocs(10);
    GhostCost(10, file);
    std::filesystem::remove(file);
    return 0;
}

// SPDX-License-Identifier: MIT
// What recording a replay costs and weighs: heap allocations of one vorla-sim level run with and
// without --record (the same seed and autopilot) at two lengths, so the per-step cost shows apart from
// the one-off reservation and file write, and the replay's size per minute of play.
// Prints one JSON line per length and a last line with the figures.
#include <cstdio>
#include <filesystem>
#include <string>

#include "alloc_counter.h"
#include "app/sim_options.h"
#include "app/sim_replay.h"
#include "app/sim_session.h"
#include "platform/log.h"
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
    return 0;
}

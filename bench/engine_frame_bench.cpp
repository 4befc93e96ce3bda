// SPDX-License-Identifier: MIT
// One engine frame at the size of a level: 2,000 objects (1,500 pooled and inactive, 500 active with
// behaviours, 50 of them moving), 200 running routines of which 20 end and 20 start every frame.
// Rendering and visibility are not part of this frame.
#include <benchmark/benchmark.h>

#include <vector>

#include "alloc_counter.h"
#include "platform/engine.h"
#include "platform/log.h"

namespace vorla {
namespace {

class Mover : public Behaviour {
public:
    bool moves = false;
    void OnFrame() override {
        if (moves) transform().Translate({0, 0, 0.1f});
    }
};

// Starts routines that live ten frames, so with 20 started each frame 200 run at any time.
class Spawner : public Behaviour {
public:
    int perFrame = 20;
    void OnFrame() override {
        for (int i = 0; i < perFrame; ++i) StartRoutine(Wait(10));
    }

private:
    Routine Wait(int frames) {
        for (int i = 0; i < frames; ++i) co_await NextFrame{};
    }
};

void BM_EngineFrame(benchmark::State& state) {
    ScopedLogSink quiet([](LogLevel, std::string_view) {});
    Engine engine;
    SceneObject& pool = engine.CreateObject("pool");
    for (int i = 0; i < 1500; ++i) {
        SceneObject& o = engine.CreateObject("pooled", &pool);
        o.AddComponent<Mover>();
        o.SetActive(false);
    }
    for (int i = 0; i < 500; ++i) {
        SceneObject& o = engine.CreateObject("active");
        o.AddComponent<Mover>().moves = i < 50;
        if (i % 5 == 0) engine.CreateObject("child", &o);
    }
    engine.CreateObject("spawner").AddComponent<Spawner>();
    for (int i = 0; i < 30; ++i) engine.Frame(1.0f / 60.0f);  // pools of routine frames warm up

    const std::size_t before = bench::allocations.load();
    std::int64_t frames = 0;
    for (auto _ : state) {
        engine.Frame(1.0f / 60.0f);
        ++frames;
    }
    const std::size_t allocs = bench::allocations.load() - before;
    state.counters["allocs_per_frame"] = static_cast<double>(allocs) / static_cast<double>(frames);
    state.counters["routines"] = static_cast<double>(engine.scheduler().runningRoutines());
}
BENCHMARK(BM_EngineFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace vorla

BENCHMARK_MAIN();

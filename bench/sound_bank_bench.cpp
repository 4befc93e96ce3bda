// SPDX-License-Identifier: MIT
// The cost of the game's sounds: building the bank (part of every launch), the first render of each
// effect (paid once, when a backend first asks for it), and one second of each music loop rendered in
// the pieces a streaming backend asks for.
#include <benchmark/benchmark.h>

#include <vector>

#include "audio/sound_bank.h"
#include "audio/sound_effects.h"

namespace vorla {
namespace {

void BM_BuildSoundBank(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(SoundBank::Build());
}
BENCHMARK(BM_BuildSoundBank)->Unit(benchmark::kMillisecond);

// Every effect rendered whole once: what their first plays cost between them.
void BM_RenderEveryEffect(benchmark::State& state) {
    const std::vector<NamedEffect> effects = EveryEffect();
    for (auto _ : state)
        for (const NamedEffect& effect : effects) benchmark::DoNotOptimize(RenderEffect(effect.recipe));
}
BENCHMARK(BM_RenderEveryEffect)->Unit(benchmark::kMillisecond);

// One second of a track in 1024-frame pieces; the share of a core that playing it costs is this time
// over one second.
void BM_RenderMusicSecond(benchmark::State& state) {
    const AudioClipPtr track = SoundBank::Get().music[static_cast<std::size_t>(state.range(0))];
    std::vector<float> piece(2 * 1024);
    std::int64_t at = 0;
    for (auto _ : state) {
        for (int frames = 0; frames < track->sampleRate(); frames += 1024) {
            track->Render(at, piece);
            at = (at + 1024) % track->frameCount();
        }
        benchmark::DoNotOptimize(piece.data());
    }
    state.SetLabel(track->name());
}
BENCHMARK(BM_RenderMusicSecond)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace vorla

BENCHMARK_MAIN();

// SPDX-License-Identifier: MIT
#include "audio/synth/lazy_samples.h"

#include <algorithm>

namespace vorla::synth {

LazySamples::LazySamples(int channels, std::function<std::vector<float>()> render)
    : channels_(channels), state_(std::make_shared<State>()) {
    state_->render = std::move(render);
}

void LazySamples::operator()(std::int64_t firstFrame, std::span<float> out) const {
    // call_once keeps a backend that renders off the main thread from racing the first render.
    State& state = *state_;
    std::call_once(state.once, [&state] {
        state.samples = state.render();
        state.render = nullptr;
    });
    std::fill(out.begin(), out.end(), 0.0f);
    const std::int64_t first = firstFrame * channels_;
    const auto size = static_cast<std::int64_t>(state.samples.size());
    if (first < 0 || first >= size) return;
    const auto count = std::min<std::int64_t>(static_cast<std::int64_t>(out.size()), size - first);
    std::copy_n(state.samples.begin() + first, count, out.begin());
}

}  // namespace vorla::synth

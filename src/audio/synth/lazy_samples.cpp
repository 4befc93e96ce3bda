// SPDX-License-Identifier: MIT
#include "audio/synth/lazy_samples.h"

#include <algorithm>

namespace vorla::synth {

// Renders a clip once and answers every request by copying from the result. Copies of this object
// share one state by pointer, so they share the render too. Prepare and the call operator both
// take the mutex before they reach Finish, which relies on it.
LazySamples::LazySamples(int channels, Start start) : channels_(channels), state_(std::make_shared<State>()) {
    state_->start = std::move(start);
}

void LazySamples::Finish(State& state) {
    if (!state.job) state.job = state.start();
    state.samples = state.job->Take();
    state.job.reset();
    state.start = nullptr;
    state.done = true;
}

bool LazySamples::Prepare(int frames) const {
    State& state = *state_;
    const std::lock_guard lock(state.mutex);
    if (state.done) return true;
    if (!state.job) state.job = state.start();
    if (state.job->Step(frames)) Finish(state);
    return state.done;
}

void LazySamples::operator()(std::int64_t firstFrame, std::span<float> out) const {
    State& state = *state_;
    const std::lock_guard lock(state.mutex);
    if (!state.done) Finish(state);
    std::fill(out.begin(), out.end(), 0.0f);
    const std::int64_t first = firstFrame * channels_;
    const auto size = static_cast<std::int64_t>(state.samples.size());
    if (first < 0 || first >= size) return;
    // Stops at the last sample: with 10 samples, a start at 8 and room for 4, two are copied and
    // two stay silent.
    const auto count = std::min<std::int64_t>(static_cast<std::int64_t>(out.size()), size - first);
    std::copy_n(state.samples.begin() + first, count, out.begin());
}

}  // namespace vorla::synth

// SPDX-License-Identifier: MIT
// A generator for a clip that must be rendered whole (its effects keep state from sample to sample):
// the first request renders it and keeps the samples, later ones copy from them. Nothing is rendered
// until a backend first asks, so building many such clips costs nothing at start-up. The output
// depends only on the frame index, as a clip's generator must.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <span>
#include <vector>

namespace vorla::synth {

class LazySamples {
public:
    // `render` makes the interleaved samples of a clip with `channels` channels.
    LazySamples(int channels, std::function<std::vector<float>()> render);

    // Interleaved frames from `firstFrame`; past the end is silence.
    void operator()(std::int64_t firstFrame, std::span<float> out) const;

private:
    struct State {
        std::once_flag once;
        std::function<std::vector<float>()> render;
        std::vector<float> samples;
    };
    int channels_;
    std::shared_ptr<State> state_;
};

}  // namespace vorla::synth

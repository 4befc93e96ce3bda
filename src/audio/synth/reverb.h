// SPDX-License-Identifier: MIT
// A small room for sounds rendered whole: four damped feedback combs in parallel, then two all-pass
// diffusers (the classic Schroeder layout). It keeps state from sample to sample, so it is for effects
// rendered in one go, not for the lazily rendered music.
#pragma once

#include <array>
#include <cstddef>
#include <vector>

namespace vorla::synth {

class Reverb {
public:
    // `size` in [0, 1] sets the decay and the spacing of the reflections; `damping` in [0, 1] how fast
    // the highs fade.
    Reverb(int sampleRate, float size, float damping);

    // The wet signal for one dry sample.
    float Process(float dry);

private:
    struct Line {
        std::vector<float> samples;
        std::size_t at = 0;
        float low = 0.0f;  // the comb's damping filter
    };

    std::array<Line, 4> combs_;
    std::array<Line, 2> allPasses_;
    float feedback_;
    float damping_;
};

}  // namespace vorla::synth

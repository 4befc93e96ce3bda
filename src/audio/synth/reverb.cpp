// SPDX-License-Identifier: MIT
#include "audio/synth/reverb.h"

#include <cmath>

namespace vorla::synth {

namespace {

// Lengths at 44.1 kHz, mutually prime so their echoes do not pile up on the same samples.
constexpr std::array<int, 4> kCombFrames = {1051, 1171, 1289, 1399};
constexpr std::array<int, 2> kAllPassFrames = {347, 113};
constexpr float kAllPassGain = 0.5f;

// Scales a length with the sample rate to keep its time: 1051 frames at stretch 1 become 1144 at
// 48 kHz. The minimum of one sample matters because Process reads a line before it wraps the
// index.
std::vector<float> Silence(int frames, int sampleRate, float stretch) {
    const double scaled = frames * stretch * sampleRate / 44100.0;
    return std::vector<float>(static_cast<std::size_t>(std::max(1.0, std::round(scaled))), 0.0f);
}

}  // namespace

// For `size` in [0, 1] the feedback lies between 0.7 and 0.96, below 1, so the combs die away.
Reverb::Reverb(int sampleRate, float size, float damping)
    : feedback_(0.7f + 0.26f * size), damping_(0.05f + 0.6f * damping) {
    const float stretch = 0.6f + 0.8f * size;
    for (std::size_t i = 0; i < combs_.size(); ++i)
        combs_[i].samples = Silence(kCombFrames[i], sampleRate, stretch);
    for (std::size_t i = 0; i < allPasses_.size(); ++i)
        allPasses_[i].samples = Silence(kAllPassFrames[i], sampleRate, 1.0f);
}

float Reverb::Process(float dry) {
    float wet = 0.0f;
    for (Line& comb : combs_) {
        const float delayed = comb.samples[comb.at];
        comb.low += damping_ * (delayed - comb.low);
        comb.samples[comb.at] = dry + feedback_ * comb.low;
        if (++comb.at == comb.samples.size()) comb.at = 0;
        wet += delayed;
    }
    wet *= 0.25f;
    for (Line& pass : allPasses_) {
        const float delayed = pass.samples[pass.at];
        const float in = wet + kAllPassGain * delayed;
        pass.samples[pass.at] = in;
        if (++pass.at == pass.samples.size()) pass.at = 0;
        // Both lines must use the same gain with opposite signs, or the filter would no longer
        // pass all frequencies at equal level.
        wet = delayed - kAllPassGain * in;
    }
    return wet;
}

}  // namespace vorla::synth

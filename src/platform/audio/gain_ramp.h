// SPDX-License-Identifier: MIT
// A gain that glides linearly towards 0 or 1 as frames are rendered, for a backend that fades its
// music out and in instead of cutting it: a cut in mid-waveform is a click. It moves a fixed amount per
// frame, so a fade reversed half way (a pause undone at once) turns round where it stands.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <span>

namespace vorla {

class GainRamp {
public:
    // Fade lengths for the music: long enough not to click, short enough to feel immediate.
    static constexpr double kFadeSeconds = 0.1;

    explicit GainRamp(int sampleRate = 44100)
        : step_(1.0f / static_cast<float>(std::max(1.0, kFadeSeconds * sampleRate))) {}

    void FadeOut() { target_ = 0.0f; }
    void FadeIn() { target_ = 1.0f; }
    // Full gain at once, for a fresh start from the first frame of a clip.
    void Reset(float gain) { gain_ = target_ = gain; }

    float gain() const { return gain_; }
    bool silent() const { return gain_ == 0.0f && target_ == 0.0f; }

    // Applies the ramp to interleaved `frames`; returns how many frames sound before the gain has come
    // to rest at silence (all of them unless a fade-out ends inside).
    std::int64_t Apply(std::span<float> samples, int channels) {
        const auto frames = static_cast<std::int64_t>(samples.size()) / channels;
        if (gain_ == target_) {
            if (gain_ == 1.0f) return frames;
            if (gain_ == 0.0f) {
                std::fill(samples.begin(), samples.end(), 0.0f);
                return 0;
            }
        }
        for (std::int64_t f = 0; f < frames; ++f) {
            if (gain_ != target_) {
                gain_ += gain_ < target_ ? step_ : -step_;
                // Lands on the target exactly, whatever the rounding of the steps on the way.
                if (std::fabs(gain_ - target_) < 0.5f * step_) gain_ = target_;
            }
            for (int c = 0; c < channels; ++c) samples[static_cast<std::size_t>(f * channels + c)] *= gain_;
            if (silent()) {
                std::fill(samples.begin() + (f + 1) * channels, samples.end(), 0.0f);
                return f + 1;
            }
        }
        return frames;
    }

private:
    float step_;
    float gain_ = 1.0f;
    float target_ = 1.0f;
};

}  // namespace vorla

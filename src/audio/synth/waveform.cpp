// SPDX-License-Identifier: MIT
#include "audio/synth/waveform.h"

namespace vorla::synth {

float MidiToHz(float midi) { return 440.0f * std::exp2((midi - 69.0f) / 12.0f); }

float ColouredNoiseAt(std::uint32_t seed, std::int64_t index, float brightness) {
    const float white = NoiseAt(seed, index);
    if (brightness >= 0.5f) {
        // A first difference removes the lows; 0.7 keeps the loudness near the white noise's.
        const float thin = 0.7f * (white - NoiseAt(seed, index - 1));
        const float mix = 2.0f * brightness - 1.0f;
        return white + mix * (thin - white);
    }
    // A four-sample average removes the highs; halving the sum keeps the loudness comparable.
    const float dark =
        0.5f * (white + NoiseAt(seed, index - 1) + NoiseAt(seed, index - 2) + NoiseAt(seed, index - 3));
    const float mix = 2.0f * brightness;
    return dark + mix * (white - dark);
}

}  // namespace vorla::synth

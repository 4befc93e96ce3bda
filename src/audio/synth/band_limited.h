// SPDX-License-Identifier: MIT
// Waveforms with nothing above `kBandLimitHz`, whatever the pitch and the sample rate: a partial above
// half the sample rate would fold back as a false, inharmonic tone. The saw and the triangle are read
// from tables of their harmonics, one table for each half octave of pitch holding the harmonics that
// stay under the limit at the top of its half octave, and a note blends the two tables of its pitch, so
// a glide changes its tone smoothly (mip-mapped wavetables). The same limit on any sample rate makes a
// voice the same sound at 44.1 kHz as rendered eight times finer.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

namespace vorla::synth {

// Margin under the 22.05 kHz of the usual rate, above what most ears still hear.
inline constexpr float kBandLimitHz = 18000.0f;

// Where a pitch lies among the tables: 0 at 20 Hz, one more per half octave, fractions blend.
float BandOf(float frequency);

class BandLimitedTables {
public:
    static constexpr int kBands = 20;
    static constexpr int kSize = 4096;  // points per cycle; linear reading stays ~90 dB clean

    static const BandLimitedTables& Saw();       // rising from -1 to 1 over the cycle
    static const BandLimitedTables& Triangle();  // starts at 0 rising, like the sine

    // The wave at `phase` in [0, 1) at pitch position `band` (BandOf).
    float At(float phase, float band) const {
        const float b = band < 0.0f ? 0.0f : band;
        auto low = static_cast<int>(b);
        float mix = b - static_cast<float>(low);
        if (low >= kBands - 1) {
            low = kBands - 1;
            mix = 0.0f;
        }
        const float a = Read(low, phase);
        return mix == 0.0f ? a : a + mix * (Read(low + 1, phase) - a);
    }

private:
    // `sign(k)` / `k^power` is the amplitude of harmonic k (0 leaves it out).
    BandLimitedTables(float (*amplitude)(int k));
    float Read(int band, float phase) const {
        const float pos = phase * kSize;
        const auto i = static_cast<int>(pos);
        const float* t = &tables_[static_cast<std::size_t>(band * (kSize + 1) + i)];
        return t[0] + (pos - static_cast<float>(i)) * (t[1] - t[0]);
    }

    std::vector<float> tables_;  // kBands tables of kSize + 1 points, the last repeating the first
};

// A pulse of `width` (the share of the cycle spent high), with no DC: the difference of two saws.
inline float BandLimitedPulse(float phase, float width, float band) {
    const BandLimitedTables& saw = BandLimitedTables::Saw();
    float shifted = phase - width;
    shifted += shifted < 0.0f ? 1.0f : 0.0f;
    return saw.At(shifted, band) - saw.At(phase, band);
}

// Noise tuned to a pitch: a random level for each cycle, joined by a cubic B-spline instead of held,
// so its spectrum falls as sinc^4 above the pitch and leaves nothing near the limit. `cycle` is the
// whole cycle, `u` the fraction within it.
float SmoothNoise(std::uint32_t seed, std::int64_t cycle, float u);

// The deepest phase modulation at which the first sideband above the limit is still ~70 dB down,
// for a carrier and modulator in Hz (Carson's rule made strict with the Bessel functions' values).
float MaxModulationIndex(float carrier, float modulator);

}  // namespace vorla::synth

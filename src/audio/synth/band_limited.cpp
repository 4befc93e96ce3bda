// SPDX-License-Identifier: MIT
#include "audio/synth/band_limited.h"

#include <cmath>
#include <limits>

#include "audio/synth/waveform.h"

namespace vorla::synth {

namespace {

constexpr float kLowestHz = 20.0f;

// The bottom of each table's half octave.
double BandStart(int band) { return kLowestHz * std::exp2(0.5 * band); }

float SawHarmonic(int k) { return static_cast<float>(-2.0 / (kTwoPi / 2 * k)); }

float TriangleHarmonic(int k) {
    if (k % 2 == 0) return 0.0f;
    const double sign = (k / 2) % 2 == 0 ? 1.0 : -1.0;
    return static_cast<float>(sign * 8.0 / (kTwoPi * kTwoPi / 4) / (static_cast<double>(k) * k));
}

}  // namespace

float BandOf(float frequency) {
    return frequency <= kLowestHz ? 0.0f : 2.0f * std::log2(frequency / kLowestHz);
}

// Each point sums its harmonics once, in order, by the sine's recurrence sin((k+1)x) = 2 cos x sin kx -
// sin((k-1)x), and every table takes the partial sum that ends at its own last harmonic.
BandLimitedTables::BandLimitedTables(float (*amplitude)(int k))
    : tables_(static_cast<std::size_t>(kBands * (kSize + 1)), 0.0f) {
    std::array<int, kBands> last{};  // highest harmonic of each table, falling band by band
    for (int b = 0; b < kBands; ++b)
        last[static_cast<std::size_t>(b)] = static_cast<int>(std::floor(kBandLimitHz / BandStart(b + 1)));
    std::vector<double> amplitudes(static_cast<std::size_t>(last[0]) + 1, 0.0);
    for (int k = 1; k <= last[0]; ++k) amplitudes[static_cast<std::size_t>(k)] = amplitude(k);
    // Sums of sines are odd about the half cycle: the second half mirrors the first.
    for (int i = 0; i <= kSize / 2; ++i) {
        const double x = kTwoPi * i / kSize;
        const double twoCos = 2.0 * std::cos(x);
        double previous = 0.0, current = std::sin(x), sum = 0.0;
        int band = kBands - 1;
        while (band >= 0 && last[static_cast<std::size_t>(band)] == 0) --band;
        for (int k = 1; band >= 0; ++k) {
            sum += amplitudes[static_cast<std::size_t>(k)] * current;
            for (; band >= 0 && last[static_cast<std::size_t>(band)] == k; --band) {
                float* table = &tables_[static_cast<std::size_t>(band * (kSize + 1))];
                table[i] = static_cast<float>(sum);
                table[(kSize - i) % kSize] = -static_cast<float>(sum);
            }
            const double next = twoCos * current - previous;
            previous = current;
            current = next;
        }
    }
    for (int b = 0; b < kBands; ++b)
        tables_[static_cast<std::size_t>(b * (kSize + 1) + kSize)] =
            tables_[static_cast<std::size_t>(b * (kSize + 1))];
}

const BandLimitedTables& BandLimitedTables::Saw() {
    static const BandLimitedTables saw(&SawHarmonic);
    return saw;
}

const BandLimitedTables& BandLimitedTables::Triangle() {
    static const BandLimitedTables triangle(&TriangleHarmonic);
    return triangle;
}

float SmoothNoise(std::uint32_t seed, std::int64_t cycle, float u) {
    // The uniform cubic B-spline's weights; 1.44 brings its loudness back to that of held noise.
    const float v = 1.0f - u, u2 = u * u, u3 = u2 * u;
    const float w0 = v * v * v, w1 = 3.0f * u3 - 6.0f * u2 + 4.0f,
                w2 = -3.0f * u3 + 3.0f * u2 + 3.0f * u + 1.0f;
    const float sum = w0 * NoiseAt(seed, cycle - 1) + w1 * NoiseAt(seed, cycle) +
                      w2 * NoiseAt(seed, cycle + 1) + u3 * NoiseAt(seed, cycle + 2);
    return sum * (1.44f / 6.0f);
}

float MaxModulationIndex(float carrier, float modulator) {
    // For n sidebands under the limit: the largest index whose Bessel values J_m, m > n, stay under 3e-4.
    static constexpr std::array<float, 14> kIndex = {0.0f,   0.048f, 0.243f, 0.585f, 1.038f, 1.572f, 2.167f,
                                                     2.807f, 3.485f, 4.191f, 4.921f, 5.671f, 6.439f, 7.221f};
    if (carrier >= kBandLimitHz) return 0.0f;
    if (modulator <= 0.0f) return std::numeric_limits<float>::max();
    const auto sidebands = static_cast<std::size_t>((kBandLimitHz - carrier) / modulator);
    return sidebands < kIndex.size() ? kIndex[sidebands] : std::numeric_limits<float>::max();
}

}  // namespace vorla::synth

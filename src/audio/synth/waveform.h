// SPDX-License-Identifier: MIT
// The raw waveforms the voices are made of, as pure functions of a phase in cycles, and a noise that is
// a pure function of an integer index: the same index always gives the same value, so any stretch of a
// sound can be rendered on its own and still match a render of the whole. Inline: they run for every
// sample of every voice.
#pragma once

#include <cmath>
#include <cstdint>
#include <cstring>

namespace vorla::synth {

inline constexpr double kTwoPi = 6.283185307179586476925;

// Frequency of a MIDI note number (69 is A at 440 Hz); fractions bend the pitch.
float MidiToHz(float midi);

// The fractional part of `cycles`, in [0, 1).
inline float Wrap(double cycles) {
    // Truncation is one instruction where floor may be a call; negative phases step up by one.
    double f = cycles - static_cast<double>(static_cast<std::int64_t>(cycles));
    f += f < 0.0 ? 1.0 : 0.0;
    const float wrapped = static_cast<float>(f);
    return wrapped < 1.0f ? wrapped : 0.0f;
}

// The fractional part of `x`, in [0, 1), for phases that fit in a float.
inline float Frac(float x) {
    float whole = static_cast<float>(static_cast<std::int32_t>(x));
    whole -= whole > x ? 1.0f : 0.0f;
    return x - whole;
}

// Any phase, in cycles. With z the phase's distance to the nearest whole cycle, doubled (in [-1, 1]),
// the sine is pi z (1 - z^2) Q(z^2); a least-squares cubic Q keeps it within 1e-5 of the true sine,
// with no branch and several times cheaper than the library's.
inline float Sine(float phase) {
    const float shifted = phase + 0.5f;
    float whole = static_cast<float>(static_cast<std::int32_t>(shifted));
    whole -= whole > shifted ? 1.0f : 0.0f;
    const float z = 2.0f * (phase - whole);  // [-1, 1)
    const float u = z * z;
    const float q = 0.99998189f + u * (-0.64456910f + u * (0.16492255f + u * -0.020441114f));
    return 3.14159265f * z * (1.0f - u) * q;
}

// e to the `x`, within 2e-7 relative for x in [-80, 80] and 0 below: 2^(x log2 e) split into a whole
// power, set straight into the exponent bits, and a fraction, by a least-squares quintic.
inline float FastExp(float x) {
    if (x < -80.0f) return 0.0f;
    const float y = x * 1.44269504f;
    float whole = static_cast<float>(static_cast<std::int32_t>(y));
    whole -= whole > y ? 1.0f : 0.0f;
    const float f = y - whole;  // [0, 1)
    const float p = 0.999999834f +
                    f * (0.69315474f + f * (0.240146485f +
                                            f * (0.0558359825f + f * (0.00898724869f + f * 0.00187537778f))));
    const std::int32_t bits = (static_cast<std::int32_t>(whole) + 127) << 23;
    float scale;
    std::memcpy(&scale, &bits, sizeof scale);
    return p * scale;
}

// White noise in [-1, 1] at `index`, one independent stream per seed: an integer hash (two
// multiply-xorshift rounds) of the two.
inline float NoiseAt(std::uint32_t seed, std::int64_t index) {
    std::uint32_t x = static_cast<std::uint32_t>(index) * 0x9E3779B1u ^ (seed * 0x85EBCA77u);
    x ^= x >> 16;
    x *= 0x7FEB352Du;
    x ^= x >> 15;
    x *= 0x846CA68Bu;
    x ^= x >> 16;
    return static_cast<float>(x >> 8) * (2.0f / 16777216.0f) - 1.0f;
}

// `brightness` 0 gives a dark, low-passed noise, 0.5 white noise, 1 a thin, high-passed hiss.
float ColouredNoiseAt(std::uint32_t seed, std::int64_t index, float brightness);

}  // namespace vorla::synth

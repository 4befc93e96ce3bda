// SPDX-License-Identifier: MIT
#include "audio/synth/mastering.h"

#include <algorithm>
#include <cmath>

namespace vorla::synth {

namespace {

// Below this share of the ceiling the limiter does nothing.
constexpr float kKnee = 0.7f;

}  // namespace

float SoftClip(float x, float ceiling) {
    const float a = std::fabs(x);
    const float knee = kKnee * ceiling;
    if (a <= knee) return x;
    // tanh above the knee: same value and slope at the knee, and it never passes the ceiling.
    const float room = ceiling - knee;
    return std::copysign(knee + room * std::tanh((a - knee) / room), x);
}

void Normalize(std::span<float> samples, float peak) {
    float loudest = 0.0f;
    for (const float s : samples) loudest = std::max(loudest, std::fabs(s));
    if (loudest == 0.0f) return;
    const float scale = peak / loudest;
    for (float& s : samples) s *= scale;
}

void FadeEdges(std::span<float> samples, int fadeInFrames, int fadeOutFrames) {
    const int n = static_cast<int>(samples.size());
    const int in = std::min(fadeInFrames, n);
    for (int i = 0; i < in; ++i) samples[i] *= static_cast<float>(i) / in;
    const int out = std::min(fadeOutFrames, n);
    for (int i = 0; i < out; ++i) samples[n - 1 - i] *= static_cast<float>(i) / out;
}

}  // namespace vorla::synth

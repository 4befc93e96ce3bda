// SPDX-License-Identifier: MIT
// The last stage of a sound: keeping its peaks under a ceiling and its edges silent.
#pragma once

#include <span>

namespace vorla::synth {

// Passes quiet samples unchanged and bends louder ones smoothly towards `ceiling`, which they never
// reach: a limiter without memory, so it keeps a render's pieces identical to the whole.
float SoftClip(float x, float ceiling);

// Scales the samples so that the loudest one is `peak` (silence stays silence).
void Normalize(std::span<float> samples, float peak);

// Fades the first and last `frames` samples in and out, so a clip starts and ends at rest.
void FadeEdges(std::span<float> samples, int fadeInFrames, int fadeOutFrames);

}  // namespace vorla::synth

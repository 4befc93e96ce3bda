// SPDX-License-Identifier: MIT
#include "platform/audio/audio_clip.h"

#include <algorithm>
#include <cmath>

namespace vorla {

// Builds sound clips from a PCM buffer or a generator and renders frames from either. Both
// factories settle a frame count and hand it to the constructor, which raises the rate and channel
// count to at least 1 so that later divisions are defined, and derives the length from the frames.
// Render works in those frames and relies on a non-empty buffer holding frames times channels
// values.
AudioClip::AudioClip(std::string name, int sampleRate, int channels, std::int64_t frames,
                     std::vector<float> samples, Generator generator, Preparer preparer)
    : name_(std::move(name)),
      sampleRate_(std::max(sampleRate, 1)),
      channels_(std::max(channels, 1)),
      frames_(std::max<std::int64_t>(frames, 0)),
      length_(static_cast<float>(static_cast<double>(frames_) / sampleRate_)),
      samples_(std::move(samples)),
      generator_(std::move(generator)),
      preparer_(std::move(preparer)) {}

AudioClipPtr AudioClip::FromSamples(std::string name, int sampleRate, int channels,
                                    std::vector<float> samples) {
    // Counts whole frames, so a trailing partial one is left out: 7 stereo samples make 3 frames.
    const std::int64_t frames = static_cast<std::int64_t>(samples.size()) / std::max(channels, 1);
    return std::make_shared<const AudioClip>(std::move(name), sampleRate, channels, frames,
                                             std::move(samples), Generator{});
}

AudioClipPtr AudioClip::FromGenerator(std::string name, float lengthSeconds, int sampleRate, int channels,
                                      Generator generator, Preparer preparer) {
    const double seconds = std::max(0.0f, lengthSeconds);
    const auto frames = static_cast<std::int64_t>(std::llround(seconds * std::max(sampleRate, 1)));
    return std::make_shared<const AudioClip>(std::move(name), sampleRate, channels, frames,
                                             std::vector<float>{}, std::move(generator), std::move(preparer));
}

void AudioClip::Render(std::int64_t firstFrame, std::span<float> out) const {
    // Silence comes first, so the early return and the part past the end need no further work.
    std::fill(out.begin(), out.end(), 0.0f);
    if (firstFrame < 0 || firstFrame >= frames_) return;
    const std::int64_t wanted = static_cast<std::int64_t>(out.size()) / channels_;
    // The generator is never asked for frames past the end: with 10 frames, a request for 4 from
    // frame 8 gives 2.
    const std::int64_t count = std::min(wanted, frames_ - firstFrame);
    const std::span<float> part = out.first(static_cast<std::size_t>(count * channels_));
    if (!samples_.empty()) {
        const auto begin = samples_.begin() + firstFrame * channels_;
        std::copy(begin, begin + count * channels_, part.begin());
    } else if (generator_) {
        generator_(firstFrame, part);
    }
}

}  // namespace vorla

// SPDX-License-Identifier: MIT
#include "audio/synth/one_shot.h"

#include <algorithm>
#include <cmath>

#include "audio/synth/mastering.h"
#include "audio/synth/reverb.h"

namespace vorla::synth {

OneShot::OneShot(int sampleRate, float seconds)
    : sampleRate_(sampleRate),
      samples_(
          static_cast<std::size_t>(std::max(1LL, std::llround(static_cast<double>(seconds) * sampleRate))),
          0.0f) {}

OneShot& OneShot::Note(const Patch& patch, float at, float hold, float frequency, float gain) {
    played_.push_back({patch, frequency, hold});
    const Voice voice(patch, frequency, hold, sampleRate_, 977u * static_cast<std::uint32_t>(played_.size()));
    const auto size = static_cast<std::int64_t>(samples_.size());
    const std::int64_t start = std::clamp<std::int64_t>(std::lround(at * sampleRate_), 0, size);
    const auto count = static_cast<int>(std::min(voice.frames(), size - start));
    voice.AddTo(0, count, gain, samples_.data() + start);
    return *this;
}

OneShot& OneShot::Room(float size, float damping, float wet) {
    Reverb room(sampleRate_, size, damping);
    for (float& s : samples_) s += wet * room.Process(s);
    return *this;
}

OneShot& OneShot::Echo(float delay, float feedback, float wet) {
    const auto frames = static_cast<std::size_t>(std::max(1L, std::lround(delay * sampleRate_)));
    // A feedback delay line run over the dry signal, added once at the end.
    std::vector<float> echo(samples_.size(), 0.0f);
    for (std::size_t i = frames; i < samples_.size(); ++i)
        echo[i] = samples_[i - frames] + feedback * echo[i - frames];
    for (std::size_t i = 0; i < samples_.size(); ++i) samples_[i] += wet * echo[i];
    return *this;
}

std::vector<float> OneShot::Finish(float peak) && {
    Normalize(samples_, peak);
    // Half a millisecond in, five out: whatever still rings at the end stops without a click.
    FadeEdges(samples_, sampleRate_ / 2000, sampleRate_ / 200);
    return std::move(samples_);
}

}  // namespace vorla::synth

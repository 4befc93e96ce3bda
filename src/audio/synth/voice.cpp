#include "audio/synth/voice.h"

#include <algorithm>
#include <cmath>

#include "audio/synth/waveform.h"

namespace vorla::synth {

Voice::Voice(const Patch& patch, float frequency, float hold, int sampleRate, std::uint32_t seed)
    : patch_(patch),
      envelope_(patch.amp, hold),
      frequency_(frequency),
      secondsPerFrame_(1.0 / sampleRate),
      dtBase_(frequency / static_cast<float>(sampleRate)),
      seed_(seed),
      frames_(static_cast<std::int64_t>(std::ceil(patch.amp.Length(hold) * sampleRate))),
      dropRate_(patch.pitchDropTime > 0.0f ? 1.0f / patch.pitchDropTime : 0.0f),
      glideRate_(patch.glideSemitones / 12.0f * 0.69314718f / patch.glideTime),
      glideEnd_(std::exp2(patch.glideSemitones / 12.0f)),
      fmDecayRate_(patch.fmDecay > 0.0f ? 1.0f / patch.fmDecay : 0.0f),
      detuneRatio_(std::exp2(patch.detuneCents / 1200.0)) {}

// The phase in cycles is the integral of the frequency. Each pitch motion adds its own deviation from
// the note's frequency, and each deviation integrates in closed form, so the phase at any time comes
// straight from that time. Time stays in double, so the phase holds its precision over long notes.
inline Voice::Pitch Voice::PitchAt(double t) const {
    const float tf = static_cast<float>(t);
    double base = t;
    float ratio = 1.0f;
    if (patch_.pitchDrop != 0.0f) {
        const float fall = FastExp(-tf * dropRate_);
        base += patch_.pitchDrop * patch_.pitchDropTime * (1.0f - fall);
        ratio += patch_.pitchDrop * fall;
    }
    if (patch_.glideSemitones != 0.0f) {
        const float ramp = std::min(tf, patch_.glideTime);
        const float now = FastExp(glideRate_ * ramp);
        base += (now - 1.0f) / glideRate_ - ramp;
        if (t > patch_.glideTime) base += (glideEnd_ - 1.0f) * (t - patch_.glideTime);
        ratio += now - 1.0f;
    }
    if (patch_.vibratoDepth != 0.0f && tf > patch_.vibratoDelay) {
        const float w = static_cast<float>(kTwoPi) * patch_.vibratoRate;
        const float swing = (tf - patch_.vibratoDelay) * patch_.vibratoRate;
        base += patch_.vibratoDepth * (1.0f - Sine(swing + 0.25f)) / w;
        ratio += patch_.vibratoDepth * Sine(swing);
    }
    return {frequency_ * base, ratio};
}

inline float Voice::Shape(double cycles, float dt, std::int64_t frame) const {
    switch (patch_.wave) {
        case Wave::Sine:
            return Sine(Wrap(cycles));
        case Wave::Triangle:
            return Triangle(Wrap(cycles));
        case Wave::Saw:
            return Saw(Wrap(cycles), dt);
        case Wave::Pulse:
            return Pulse(Wrap(cycles), patch_.pulseWidth, dt);
        case Wave::Noise:
            return ColouredNoiseAt(seed_, frame, patch_.noiseBrightness);
        case Wave::SteppedNoise:
            return NoiseAt(seed_, static_cast<std::int64_t>(std::floor(cycles)));
    }
    return 0.0f;
}

inline float Voice::Sample(std::int64_t frame) const {
    if (frame < 0 || frame >= frames_) return 0.0f;
    const double t = static_cast<double>(frame) * secondsPerFrame_;
    const float level = envelope_.Level(static_cast<float>(t));
    if (level == 0.0f) return 0.0f;
    Pitch pitch = PitchAt(t);
    if (patch_.fmIndex != 0.0f) {
        const float fall = fmDecayRate_ > 0.0f ? FastExp(-static_cast<float>(t) * fmDecayRate_) : 1.0f;
        const float depth = patch_.fmIndex * (patch_.fmSustain + (1.0f - patch_.fmSustain) * fall);
        pitch.cycles += depth * Sine(Wrap(patch_.fmRatio * pitch.cycles)) * static_cast<float>(1.0 / kTwoPi);
    }
    const float dt = dtBase_ * pitch.ratio;
    float value = Shape(pitch.cycles, dt, frame);
    if (patch_.detuneCents != 0.0f) {
        // The second oscillator starts a third of a cycle away so the pair does not begin in unison.
        value = 0.5f * (value + Shape(pitch.cycles * detuneRatio_ + 0.33, dt, frame + 7919));
    }
    return patch_.gain * level * value;
}

float Voice::At(std::int64_t frame) const { return Sample(frame); }

void Voice::AddTo(std::int64_t first, int count, float leftGain, float* left, float rightGain,
                  float* right) const {
    const std::int64_t from = std::max<std::int64_t>(first, 0);
    const std::int64_t to = std::min(first + count, frames_);
    for (std::int64_t f = from; f < to; ++f) {
        const float v = Sample(f);
        left[f - first] += leftGain * v;
        if (right) right[f - first] += rightGain * v;
    }
}

}  // namespace vorla::synth

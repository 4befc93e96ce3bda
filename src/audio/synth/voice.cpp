// SPDX-License-Identifier: MIT
#include "audio/synth/voice.h"

#include <algorithm>
#include <cmath>

#include "audio/synth/band_limited.h"
#include "audio/synth/waveform.h"

namespace vorla::synth {

namespace {

// Rounded up to whole control periods: the last one then blends down to the silence after the note.
std::int64_t WholePeriods(std::int64_t frames, int period) { return (frames + period - 1) / period * period; }

}  // namespace

Voice::Voice(const Patch& patch, float frequency, float hold, int sampleRate, std::uint32_t seed)
    : patch_(patch),
      envelope_(patch.amp, hold),
      frequency_(frequency),
      secondsPerFrame_(1.0 / sampleRate),
      controlFrames_(std::max(1, static_cast<int>(std::lround(kControlSeconds * sampleRate)))),
      seed_(seed),
      frames_(WholePeriods(static_cast<std::int64_t>(std::ceil(patch.amp.Length(hold) * sampleRate)),
                           controlFrames_)),
      dropRate_(patch.pitchDropTime > 0.0f ? 1.0f / patch.pitchDropTime : 0.0f),
      glideRate_(patch.glideSemitones / 12.0f * 0.69314718f / patch.glideTime),
      glideEnd_(std::exp2(patch.glideSemitones / 12.0f)),
      fmDecayRate_(patch.fmDecay > 0.0f ? 1.0f / patch.fmDecay : 0.0f),
      detuneRatio_(std::exp2(patch.detuneCents / 1200.0)) {}

// The phase in cycles is the integral of the frequency. Each pitch motion adds its own deviation from
// the note's frequency, and each deviation integrates in closed form, so the phase at any time comes
// straight from that time. Time stays in double, so the phase holds its precision over long notes.
Voice::Controls Voice::ControlsAt(std::int64_t frame) const {
    const double t = static_cast<double>(frame) * secondsPerFrame_;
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
    const auto hz = static_cast<float>(frequency_) * ratio;
    float depth = 0.0f;
    if (patch_.fmIndex != 0.0f) {
        const float fall = fmDecayRate_ > 0.0f ? FastExp(-tf * fmDecayRate_) : 1.0f;
        depth = patch_.fmIndex * (patch_.fmSustain + (1.0f - patch_.fmSustain) * fall);
        // A high note keeps only the sidebands that stay under the limit.
        depth = std::min(depth, MaxModulationIndex(hz, patch_.fmRatio * hz));
    }
    return {frequency_ * base, BandOf(hz), envelope_.Level(tf), depth};
}

Voice::Period Voice::PeriodAt(std::int64_t anchor) const {
    const Controls a = ControlsAt(anchor);
    const Controls b = ControlsAt(anchor + controlFrames_);
    const float kPer = 1.0f / static_cast<float>(controlFrames_);
    const double whole = std::floor(a.cycles);
    const auto step = static_cast<float>((b.cycles - a.cycles) * kPer);
    const double other = a.cycles * detuneRatio_ + 0.33;
    return {anchor,
            static_cast<std::int64_t>(whole),
            static_cast<float>(a.cycles - whole),
            step,
            Wrap(patch_.fmRatio * a.cycles),
            patch_.fmRatio * step,
            Wrap(other),
            static_cast<float>(step * detuneRatio_),
            a.level,
            (b.level - a.level) * kPer,
            a.band,
            (b.band - a.band) * kPer,
            a.fmDepth,
            (b.fmDepth - a.fmDepth) * kPer};
}

inline float Voice::Shape(float phase, std::int64_t cycle, float band, std::int64_t frame) const {
    switch (patch_.wave) {
        case Wave::Sine:
            return Sine(phase);
        case Wave::Triangle:
            return BandLimitedTables::Triangle().At(Frac(phase), band);
        case Wave::Saw:
            return BandLimitedTables::Saw().At(Frac(phase), band);
        case Wave::Pulse:
            return BandLimitedPulse(Frac(phase), patch_.pulseWidth, band);
        case Wave::Noise:
            return ColouredNoiseAt(seed_, frame, patch_.noiseBrightness);
        case Wave::SteppedNoise: {
            const float whole = std::floor(phase);
            return SmoothNoise(seed_, cycle + static_cast<std::int64_t>(whole), phase - whole);
        }
    }
    return 0.0f;
}

inline Voice::Pair Voice::Sample(std::int64_t frame, const Period& p) const {
    const auto k = static_cast<float>(frame - p.anchor);
    const float level = p.level + p.levelStep * k;
    if (level == 0.0f) return {0.0f, 0.0f};
    float phase = p.phase + p.step * k;
    float other = p.otherPhase + p.otherStep * k;
    if (patch_.fmIndex != 0.0f) {
        const float depth = p.depth + p.depthStep * k;
        const float shift = depth * Sine(p.modPhase + p.modStep * k) * static_cast<float>(1.0 / kTwoPi);
        phase += shift;
        other += shift;
    }
    const float band = p.band + p.bandStep * k;
    const float scale = patch_.gain * level;
    const float value = scale * Shape(phase, p.wholeCycles, band, frame);
    if (patch_.detuneCents == 0.0f) return {value, value};
    // The second oscillator starts a third of a cycle away so the pair does not begin in unison. The
    // spread leans each oscillator to a side; the two sides always sum to the plain mix.
    const float second = scale * Shape(other, p.wholeCycles, band, frame + 7919);
    const float near = 0.5f * (1.0f + patch_.spread), far = 0.5f * (1.0f - patch_.spread);
    return {near * value + far * second, far * value + near * second};
}

void Voice::AddTo(std::int64_t first, int count, float leftGain, float* left, float rightGain,
                  float* right) const {
    const std::int64_t to = std::min(first + count, frames_);
    for (std::int64_t f = std::max<std::int64_t>(first, 0); f < to;) {
        const Period period = PeriodAt(f - f % controlFrames_);
        for (const std::int64_t end = std::min(to, period.anchor + controlFrames_); f < end; ++f) {
            const Pair v = Sample(f, period);
            if (right) {
                left[f - first] += leftGain * v.left;
                right[f - first] += rightGain * v.right;
            } else {
                left[f - first] += leftGain * 0.5f * (v.left + v.right);
            }
        }
    }
}

}  // namespace vorla::synth

// SPDX-License-Identifier: MIT
// One note of an instrument. A `Patch` describes the instrument (waveform, pitch motion, tone and
// loudness over time); a `Voice` is that patch playing one note, and its value at any sample of the
// note is computed directly from the sample's index, with no running state. That is what lets the
// music be rendered lazily in any order and any pieces, and lets a loop wrap a note's tail around.
#pragma once

#include <cstdint>

#include "audio/synth/envelope.h"

namespace vorla::synth {

enum class Wave : std::uint8_t {
    Sine,
    Triangle,
    Saw,
    Pulse,
    Noise,         // coloured by `noiseBrightness`
    SteppedNoise,  // a new random level every cycle of the pitch, joined smoothly: tuned noise
};

struct Patch {
    Wave wave = Wave::Sine;
    float pulseWidth = 0.5f;  // for Pulse
    float noiseBrightness = 0.5f;
    float detuneCents = 0.0f;  // when not 0, a second oscillator this far up, mixed in equally
    // In stereo, 0 puts both oscillators in both channels, 1 one on each side: width whose mono sum is
    // the same sound.
    float spread = 0.0f;
    // Phase modulation by a sine at `fmRatio` times the pitch; its depth starts at `fmIndex` and falls
    // to `fmIndex` * `fmSustain` with the time constant `fmDecay` (0: constant). Bright attacks that
    // mellow, like a struck key or a plucked string, without a filter.
    float fmRatio = 1.0f;
    float fmIndex = 0.0f;
    float fmDecay = 0.0f;
    float fmSustain = 1.0f;
    // The pitch starts `pitchDrop` times the note's frequency higher and falls back with the time
    // constant `pitchDropTime`: drums and zaps.
    float pitchDrop = 0.0f;
    float pitchDropTime = 0.03f;
    // The pitch travels `glideSemitones` (up when positive) over `glideTime` seconds, then stays.
    float glideSemitones = 0.0f;
    float glideTime = 0.1f;
    // Vibrato: a swing of `vibratoDepth` (share of the frequency) at `vibratoRate` Hz, from `vibratoDelay`.
    float vibratoDepth = 0.0f;
    float vibratoRate = 5.5f;
    float vibratoDelay = 0.0f;
    Envelope amp;
    float gain = 1.0f;
};

// A patch as one piece of a sound plays it: for checks that listen to each instrument alone.
struct PatchNote {
    Patch patch;
    float frequency = 440.0f;
    float hold = 0.1f;
};

class Voice {
public:
    // `hold` is how long the note is held before its release; `seed` picks the noise stream. The voice
    // refers to `patch`, which must outlive it.
    Voice(const Patch& patch, float frequency, float hold, int sampleRate, std::uint32_t seed = 0);

    // Samples in the note, release included; the voice is silent outside [0, frames()).
    std::int64_t frames() const { return frames_; }
    // Adds samples [first, first + count) of the note, times `leftGain`, into `left`, and times
    // `rightGain` into `right` unless it is null.
    void AddTo(std::int64_t first, int count, float leftGain, float* left, float rightGain = 0.0f,
               float* right = nullptr) const;

private:
    // What changes slowly over a note is computed exactly every control period (32 frames at 44.1 kHz,
    // the same time at any rate) and blended in between: cheap per sample, still a pure function of the
    // frame, and the same sound at any sample rate.
    static constexpr double kControlSeconds = 32.0 / 44100.0;
    struct Controls {
        double cycles;  // phase since the start, in cycles
        float band;     // where the pitch now lies among the band-limited tables
        float level;
        float fmDepth;
    };
    // One control period, ready for its samples: phases wrapped near 0 so they fit in a float, and the
    // change of everything per frame.
    struct Period {
        std::int64_t anchor;          // its first frame
        std::int64_t wholeCycles;     // whole cycles before it
        float phase, step;            // in cycles, within the period
        float modPhase, modStep;      // the modulator's
        float otherPhase, otherStep;  // the detuned oscillator's
        float level, levelStep;
        float band, bandStep;
        float depth, depthStep;
    };
    Controls ControlsAt(std::int64_t frame) const;
    Period PeriodAt(std::int64_t anchor) const;
    struct Pair {
        float left, right;
    };
    Pair Sample(std::int64_t frame, const Period& period) const;
    float Shape(float phase, std::int64_t cycle, float band, std::int64_t frame) const;

    const Patch& patch_;
    NoteEnvelope envelope_;
    double frequency_;
    double secondsPerFrame_;
    int controlFrames_;
    std::uint32_t seed_;
    std::int64_t frames_;
    float dropRate_;   // 1 / pitchDropTime
    float glideRate_;  // natural log of the glide's frequency ratio, per second
    float glideEnd_;   // the glide's ratio once it has arrived
    float fmDecayRate_;
    double detuneRatio_;
};

}  // namespace vorla::synth

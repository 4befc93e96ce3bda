// SPDX-License-Identifier: MIT
#include "audio/synth/sequencer.h"

#include <cmath>

#include "audio/synth/waveform.h"

namespace vorla::synth {

Sequencer::Sequencer(int sampleRate, std::int64_t framesPerStep, int stepsPerBar, float swing)
    : sampleRate_(sampleRate), framesPerStep_(framesPerStep), stepsPerBar_(stepsPerBar), swing_(swing) {}

std::int64_t Sequencer::StepFrame(double step) const {
    const double whole = std::floor(step);
    const bool odd = static_cast<std::int64_t>(whole) % 2 != 0;
    const double late = odd ? swing_ : 0.0;
    return static_cast<std::int64_t>(std::llround((step + late) * static_cast<double>(framesPerStep_)));
}

int Sequencer::AddPatch(const Patch& patch) {
    patches_.push_back(patch);
    return static_cast<int>(patches_.size()) - 1;
}

void Sequencer::Note(int patch, double step, double steps, float midi, float gain, float pan, float send) {
    TrackNote note;
    note.start = StepFrame(step);
    note.hold = static_cast<float>(steps) * secondsPerStep();
    note.frequency = MidiToHz(midi);
    note.gain = gain;
    note.pan = pan;
    note.send = send;
    note.patch = static_cast<std::uint16_t>(patch);
    note.seed = static_cast<std::uint32_t>(notes_.size()) * 2654435761u + 12345u;
    notes_.push_back(note);
}

void Sequencer::WideNote(int patch, double step, double steps, float midi, float gain, float width,
                         float send) {
    const float half = gain * 0.70710678f;
    Note(patch, step, steps, midi, half, -width, send);
    Note(patch, step, steps, midi, half, width, send);
}

std::vector<EchoTap> Sequencer::PingPong(double delaySteps, float feedback, int repeats) const {
    std::vector<EchoTap> taps;
    float level = 1.0f;
    for (int i = 1; i <= repeats; ++i) {
        level *= feedback;
        const std::int64_t delay = std::llround(i * delaySteps * static_cast<double>(framesPerStep_));
        // Mostly on one side, a little on the other, so the repeats bounce without leaving a hole. A
        // repeat is a different moment of the music from what plays beside it, so it widens the field
        // without the comb filtering of a short delay when both sides are summed to mono.
        const bool right = i % 2 == 1;
        taps.push_back({delay, level * (right ? 0.15f : 1.0f), level * (right ? 1.0f : 0.15f)});
    }
    return taps;
}

Track Sequencer::Build(int bars, std::vector<EchoTap> echo, float gain, float ceiling) const {
    const std::int64_t loop = static_cast<std::int64_t>(bars) * stepsPerBar_ * framesPerStep_;
    return Track(sampleRate_, loop, patches_, notes_, std::move(echo), gain, ceiling);
}

}  // namespace vorla::synth

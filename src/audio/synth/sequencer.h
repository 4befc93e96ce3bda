// SPDX-License-Identifier: MIT
// Writes music on a grid: steps of a fixed number of frames (a sixteenth note at the tempo), bars of a
// fixed number of steps, an optional swing that delays every odd step. Whole bars at an exact tempo
// make a loop whose length is a whole number of steps, so the bar after the last is the first again.
#pragma once

#include <cstdint>
#include <vector>

#include "audio/synth/track.h"

namespace vorla::synth {

class Sequencer {
public:
    // `swing` is the share of a step by which odd steps come late (0 plays them straight).
    Sequencer(int sampleRate, std::int64_t framesPerStep, int stepsPerBar, float swing = 0.0f);

    int sampleRate() const { return sampleRate_; }
    int stepsPerBar() const { return stepsPerBar_; }
    float secondsPerStep() const { return static_cast<float>(framesPerStep_) / sampleRate_; }
    std::int64_t StepFrame(double step) const;

    // The instrument's number, for Note.
    int AddPatch(const Patch& patch);
    // A note of instrument `patch` at `step`, held `steps` steps; `midi` is its pitch.
    void Note(int patch, double step, double steps, float midi, float gain, float pan = 0.0f,
              float send = 0.0f);

    // A noise note as two, `width` to each side with a noise of its own (same power as one note in
    // the centre): wide, and mono-compatible because the two halves are unrelated, not delayed copies.
    void WideNote(int patch, double step, double steps, float midi, float gain, float width,
                  float send = 0.0f);

    // Echo repeats every `delaySteps`, each `feedback` times the one before, alternating right and left.
    std::vector<EchoTap> PingPong(double delaySteps, float feedback, int repeats) const;

    // The loop of `bars` bars made of the notes written so far.
    Track Build(int bars, std::vector<EchoTap> echo, float gain, float ceiling) const;

private:
    int sampleRate_;
    std::int64_t framesPerStep_;
    int stepsPerBar_;
    float swing_;
    std::vector<Patch> patches_;
    std::vector<TrackNote> notes_;
};

}  // namespace vorla::synth

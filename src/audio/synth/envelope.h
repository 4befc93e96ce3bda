// SPDX-License-Identifier: MIT
// The loudness of a note over time: a short linear rise, an exponential fall towards the sustain level
// while the note is held, then a fade that reaches silence exactly at the end of the release, so a note
// never ends on a jump. A pure function of the time since the note started.
#pragma once

#include "audio/synth/waveform.h"

namespace vorla::synth {

struct Envelope {
    float attack = 0.002f;  // seconds of the rise from silence; a millisecond or two avoids a click
    float decay = 0.2f;     // seconds: time constant of the fall from full level towards `sustain`
    float sustain = 1.0f;   // level held until the note is let go
    float release = 0.05f;  // seconds from letting go to silence

    // The whole note's length, release included.
    float Length(float hold) const { return hold + release; }
};

// An envelope ready for one note held for `hold` seconds, with its divisions done once. Level(t) is
// the level `t` seconds after the start of the note; 0 outside it.
class NoteEnvelope {
public:
    NoteEnvelope(const Envelope& envelope, float hold);

    float Level(float t) const {
        if (t < 0.0f) return 0.0f;
        if (t < hold_) return Held(t);
        if (releaseRate_ == 0.0f) return 0.0f;
        const float r = (t - hold_) * releaseRate_;
        if (r >= 1.0f) return 0.0f;
        // A squared fade: the level arrives at silence with zero slope.
        return released_ * (1.0f - r) * (1.0f - r);
    }

private:
    float Held(float t) const {
        if (t < attack_) return t * attackRate_;
        if (decayRate_ == 0.0f) return sustain_;
        return sustain_ + (1.0f - sustain_) * FastExp(-(t - attack_) * decayRate_);
    }

    float attackRate_;
    float attack_;
    float decayRate_;  // 0: no fall
    float sustain_;
    float hold_;
    float releaseRate_;
    float released_;  // the level when the note is let go
};

}  // namespace vorla::synth

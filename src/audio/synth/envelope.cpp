// SPDX-License-Identifier: MIT
#include "audio/synth/envelope.h"

#include <algorithm>

namespace vorla::synth {

// Turns times into rates, with 0 standing for a time of zero, and works out the release level last
// because Held reads the members set before it.
NoteEnvelope::NoteEnvelope(const Envelope& envelope, float hold)
    : attackRate_(envelope.attack > 0.0f ? 1.0f / envelope.attack : 0.0f),
      attack_(std::max(envelope.attack, 0.0f)),
      decayRate_(envelope.decay > 0.0f ? 1.0f / envelope.decay : 0.0f),
      sustain_(envelope.sustain),
      hold_(hold),
      releaseRate_(envelope.release > 0.0f ? 1.0f / envelope.release : 0.0f),
      released_(Held(std::max(hold, 0.0f))) {}

}  // namespace vorla::synth

// SPDX-License-Identifier: MIT
// Builds a short effect, rendered whole into a mono buffer: notes of any patch at any time, then an
// optional room and echo, then a peak level and faded edges.
#pragma once

#include <vector>

#include "audio/synth/voice.h"

namespace vorla::synth {

class OneShot {
public:
    // As many samples as a clip of that length has.
    OneShot(int sampleRate, float seconds);

    // A note `at` seconds in, held `hold` seconds (its release rings on, cut at the buffer's end).
    OneShot& Note(const Patch& patch, float at, float hold, float frequency, float gain = 1.0f);
    // Mixes in a room of that size and damping at level `wet`.
    OneShot& Room(float size, float damping, float wet);
    // Mixes in repeats every `delay` seconds, each `feedback` times the one before.
    OneShot& Echo(float delay, float feedback, float wet);

    // The samples with their loudest at `peak`.
    std::vector<float> Finish(float peak) &&;

    // Every note so far, in order.
    const std::vector<PatchNote>& notes() const { return played_; }

private:
    int sampleRate_;
    std::vector<float> samples_;
    std::vector<PatchNote> played_;
};

}  // namespace vorla::synth

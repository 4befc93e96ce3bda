// SPDX-License-Identifier: MIT
// Builds a short effect into a mono buffer: notes of any patch at any time, then an optional room and
// echo, then a peak level and faded edges. What is asked is kept and rendered later, whole by Finish or
// a slice at a time by Render, so a frame that renders an effect ahead pays for a slice only; both ways
// give the same samples.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "audio/synth/reverb.h"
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

    // Renders about `frames` frames' worth of what is asked so far, in the order it was asked; true
    // once all of it is rendered.
    bool Render(int frames);
    // The samples with their loudest at `peak`, rendering what is left first.
    std::vector<float> Finish(float peak) &&;

    // Every note so far, in order.
    const std::vector<PatchNote>& notes() const { return played_; }

private:
    // One thing asked, in the order asked: a note, a room or an echo.
    struct Step {
        enum class Kind { Note, Room, Echo };
        Kind kind = Kind::Note;
        Patch patch{};                       // a note's
        std::int64_t start = 0, frames = 0;  // of the buffer and of the note in it
        float hold = 0, frequency = 0, gain = 1;
        std::uint32_t seed = 0;
        float size = 0, damping = 0, wet = 0;  // a room's
        std::int64_t delay = 0;                // an echo's, in frames
        float feedback = 0;
    };
    // Work in the step in frames: an echo runs its delay line over the buffer, then mixes it in.
    std::int64_t WorkOf(const Step& step) const;
    void Advance(const Step& step, std::int64_t from, std::int64_t to);

    int sampleRate_;
    std::vector<float> samples_;
    std::vector<PatchNote> played_;
    std::vector<Step> steps_;
    std::size_t next_ = 0;        // the step under way
    std::int64_t done_ = 0;       // frames of its work done
    std::optional<Reverb> room_;  // the room under way
    std::vector<float> echo_;     // the echo under way
};

}  // namespace vorla::synth

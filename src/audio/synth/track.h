// SPDX-License-Identifier: MIT
// A piece of music that loops: a set of instruments, the notes they play within one turn of the loop,
// an echo fed by the notes that ask for it, and a master level under a ceiling. Any range of frames is
// rendered straight from the notes, so a backend can synthesise it lazily, in pieces, in any order, and
// the pieces always equal a render of the whole. The loop is exactly periodic: a note or an echo that
// rings past the end of the loop sounds at its start, so the end flows into the start with no seam.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "audio/synth/voice.h"

namespace vorla::synth {

struct TrackNote {
    std::int64_t start = 0;  // frame within the loop
    float hold = 0.1f;       // seconds before the release
    float frequency = 440.0f;
    float gain = 1.0f;
    float pan = 0.0f;   // -1 left, 0 centre, 1 right
    float send = 0.0f;  // share of the note that feeds the echo
    std::uint16_t patch = 0;
    std::uint32_t seed = 0;  // noise stream of the note
};

// One repeat of the echo: `delay` frames late, at these levels in the left and right channels.
struct EchoTap {
    std::int64_t delay = 0;
    float left = 0.0f;
    float right = 0.0f;
};

class Track {
public:
    Track(int sampleRate, std::int64_t loopFrames, std::vector<Patch> patches, std::vector<TrackNote> notes,
          std::vector<EchoTap> echo, float gain, float ceiling);

    int sampleRate() const { return sampleRate_; }
    std::int64_t loopFrames() const { return loopFrames_; }

    // Each instrument at its highest note: where it comes nearest to the band limit.
    std::vector<PatchNote> HighestNotes() const;

    // Writes interleaved stereo frames of the endless loop, starting at `firstFrame`.
    void Render(std::int64_t firstFrame, std::span<float> stereo) const;

private:
    struct Placed {
        TrackNote note;
        std::int64_t frames;  // length, release included
        float left;           // pan gains
        float right;
    };
    static constexpr int kChunk = 256;

    // Adds the notes sounding in frames [first, first + count) of the periodic signal. With `echoOnly`,
    // adds only what feeds the echo, in mono, into `left`.
    void Mix(std::int64_t first, int count, bool echoOnly, float* left, float* right) const;
    void MixNote(const Placed& placed, std::int64_t begin, std::int64_t first, int count, bool echoOnly,
                 float* left, float* right) const;

    int sampleRate_;
    std::int64_t loopFrames_;
    std::vector<Patch> patches_;
    std::vector<Placed> notes_;  // by start
    std::vector<EchoTap> echo_;
    std::int64_t longest_ = 0;
    float gain_;
    float ceiling_;
};

}  // namespace vorla::synth

// SPDX-License-Identifier: MIT
#include "audio/synth/track.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "audio/synth/mastering.h"
#include "audio/synth/waveform.h"

namespace vorla::synth {

// Plays a loop of notes from any frame, with no state that changes between renders. The
// constructor wraps each start into the loop, works out lengths and pan gains and sorts by start,
// an order the search in Mix depends on. Render works in chunks: one Mix for the dry notes, one
// more per echo tap, then gain and soft clipping. Mix finds the notes that may reach into the
// range, and MixNote builds a voice for each and adds its part.
Track::Track(int sampleRate, std::int64_t loopFrames, std::vector<Patch> patches,
             std::vector<TrackNote> notes, std::vector<EchoTap> echo, float gain, float ceiling)
    : sampleRate_(sampleRate),
      loopFrames_(std::max<std::int64_t>(loopFrames, 1)),
      patches_(std::move(patches)),
      echo_(std::move(echo)),
      gain_(gain),
      ceiling_(ceiling) {
    notes_.reserve(notes.size());
    for (TrackNote note : notes) {
        // The second remainder handles negative starts: in a loop of 1000 frames, -100 becomes
        // 900.
        note.start = ((note.start % loopFrames_) + loopFrames_) % loopFrames_;
        const Voice voice(patches_[note.patch], note.frequency, note.hold, sampleRate_);
        // Constant-power panning keeps a note as loud at the sides as in the centre.
        const float angle = (std::clamp(note.pan, -1.0f, 1.0f) + 1.0f) * static_cast<float>(kTwoPi / 8);
        // Pan 0 gives about 0.707 on both sides and pan -1 gives 1 and 0; the squares add up to 1.
        notes_.push_back({note, voice.frames(), std::cos(angle), std::sin(angle)});
        longest_ = std::max(longest_, voice.frames());
    }
    // Stable, so notes with the same start are summed in the order they were given.
    std::stable_sort(notes_.begin(), notes_.end(),
                     [](const Placed& a, const Placed& b) { return a.note.start < b.note.start; });
}

std::vector<PatchNote> Track::HighestNotes() const {
    std::vector<PatchNote> highest;
    for (std::size_t p = 0; p < patches_.size(); ++p) {
        PatchNote top{patches_[p], 0.0f, 0.0f};
        for (const Placed& placed : notes_)
            if (placed.note.patch == p && placed.note.frequency > top.frequency)
                top = {patches_[p], placed.note.frequency, placed.note.hold};
        // A patch without notes keeps a frequency of 0 and is left out.
        if (top.frequency > 0.0f) highest.push_back(top);
    }
    return highest;
}

void Track::Render(std::int64_t firstFrame, std::span<float> stereo) const {
    const std::int64_t count = static_cast<std::int64_t>(stereo.size()) / 2;
    std::array<float, kChunk> left{}, right{}, echo{};
    for (std::int64_t done = 0; done < count;) {
        const std::int64_t at = ((firstFrame + done) % loopFrames_ + loopFrames_) % loopFrames_;
        const int n = static_cast<int>(std::min<std::int64_t>({kChunk, count - done, loopFrames_ - at}));
        std::fill_n(left.begin(), n, 0.0f);
        std::fill_n(right.begin(), n, 0.0f);
        Mix(at, n, false, left.data(), right.data());
        for (const EchoTap& tap : echo_) {
            std::fill_n(echo.begin(), n, 0.0f);
            // An echo is the send mix of `tap.delay` frames earlier. The position may be negative,
            // where Mix finds copies from earlier turns of the loop.
            Mix(at - tap.delay, n, true, echo.data(), nullptr);
            for (int i = 0; i < n; ++i) {
                left[i] += tap.left * echo[i];
                right[i] += tap.right * echo[i];
            }
        }
        float* out = stereo.data() + 2 * done;
        for (int i = 0; i < n; ++i) {
            out[2 * i] = SoftClip(gain_ * left[i], ceiling_);
            out[2 * i + 1] = SoftClip(gain_ * right[i], ceiling_);
        }
        done += n;
    }
}

// The loop repeats every `loopFrames_`, so each note also sounds one and two loops earlier and one
// later; the copies whose sound reaches into the range are mixed in. Each sample always sums the same
// notes in the same order, whatever range it is rendered in.
void Track::Mix(std::int64_t first, int count, bool echoOnly, float* left, float* right) const {
    for (int turn = -2; turn <= 1; ++turn) {
        const std::int64_t offset = turn * loopFrames_;
        // No note lasts longer than `longest_`, so one that starts before this is over. With a
        // loop of 1000, `first` 50, `longest_` 300 and turn -1, the search begins at 750; a note
        // at 900 then begins at -100 and may still sound.
        const std::int64_t earliest = first - offset - longest_;
        const std::int64_t end = first + count - offset;
        auto it = std::lower_bound(notes_.begin(), notes_.end(), earliest,
                                   [](const Placed& p, std::int64_t s) { return p.note.start < s; });
        for (; it != notes_.end() && it->note.start < end; ++it) {
            if (echoOnly && it->note.send == 0.0f) continue;
            MixNote(*it, it->note.start + offset, first, count, echoOnly, left, right);
        }
    }
}

void Track::MixNote(const Placed& placed, std::int64_t begin, std::int64_t first, int count, bool echoOnly,
                    float* left, float* right) const {
    // The search allows for the longest note, so a shorter one it finds may have ended already.
    if (begin >= first + count || begin + placed.frames <= first) return;
    const TrackNote& note = placed.note;
    const Voice voice(patches_[note.patch], note.frequency, note.hold, sampleRate_, note.seed);
    if (echoOnly) {
        voice.AddTo(first - begin, count, note.gain * note.send, left);
    } else {
        voice.AddTo(first - begin, count, note.gain * placed.left, left, note.gain * placed.right, right);
    }
}

}  // namespace vorla::synth

// SPDX-License-Identifier: MIT
#include "audio/synth/one_shot.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "audio/synth/mastering.h"

namespace vorla::synth {

// Queues notes, rooms and echoes as steps and renders them later into one mono buffer. Note, Room
// and Echo only record what is asked; Render walks the steps with a cursor, `next_` and `done_`,
// and Advance does one slice of a step. Order matters, since a room or an echo works on what the
// earlier steps left in the buffer. Finish runs what remains, sets the peak, fades the edges and
// moves the buffer out.
OneShot::OneShot(int sampleRate, float seconds)
    : sampleRate_(sampleRate),
      samples_(
          static_cast<std::size_t>(std::max(1LL, std::llround(static_cast<double>(seconds) * sampleRate))),
          0.0f) {}

OneShot& OneShot::Note(const Patch& patch, float at, float hold, float frequency, float gain) {
    played_.push_back({patch, frequency, hold});
    const auto size = static_cast<std::int64_t>(samples_.size());
    Step& s = steps_.emplace_back();
    s.patch = patch;
    s.start = std::clamp<std::int64_t>(std::lround(at * sampleRate_), 0, size);
    s.hold = hold;
    s.frequency = frequency;
    s.gain = gain;
    // The note is already in `played_`, so the first seed is 977 and the second 1954. It is stored
    // because Advance builds the voice anew for each slice and must get the same one.
    s.seed = 977u * static_cast<std::uint32_t>(played_.size());
    const Voice voice(patch, frequency, hold, sampleRate_, s.seed);
    // A note that starts at or past the buffer's end gets 0 frames here, and Render steps over it.
    s.frames = std::min(voice.frames(), size - s.start);
    return *this;
}

OneShot& OneShot::Room(float size, float damping, float wet) {
    Step& s = steps_.emplace_back();
    s.kind = Step::Kind::Room;
    s.size = size;
    s.damping = damping;
    s.wet = wet;
    return *this;
}

OneShot& OneShot::Echo(float delay, float feedback, float wet) {
    Step& s = steps_.emplace_back();
    s.kind = Step::Kind::Echo;
    // At least one frame, so that `echo_[i - d]` is an entry already computed.
    s.delay = std::max(1L, std::lround(delay * sampleRate_));
    s.feedback = feedback;
    s.wet = wet;
    return *this;
}

std::int64_t OneShot::WorkOf(const Step& step) const {
    const auto size = static_cast<std::int64_t>(samples_.size());
    switch (step.kind) {
        case Step::Kind::Note:
            return step.frames;
        case Step::Kind::Room:
            return size;
        case Step::Kind::Echo:
            return 2 * size;
    }
    return 0;
}

// Frames [from, to) of the step's work. A note's voice depends on nothing but the frame; the room and
// the echo carry their state from slice to slice, so the pieces add up to the whole.
void OneShot::Advance(const Step& step, std::int64_t from, std::int64_t to) {
    const auto size = static_cast<std::int64_t>(samples_.size());
    switch (step.kind) {
        case Step::Kind::Note: {
            const Voice voice(step.patch, step.frequency, step.hold, sampleRate_, step.seed);
            voice.AddTo(from, static_cast<int>(to - from), step.gain, samples_.data() + step.start + from);
            return;
        }
        case Step::Kind::Room:
            if (!room_) room_.emplace(sampleRate_, step.size, step.damping);
            for (std::int64_t i = from; i < to; ++i) {
                float& s = samples_[static_cast<std::size_t>(i)];
                s += step.wet * room_->Process(s);
            }
            return;
        case Step::Kind::Echo:
            // A feedback delay line run over the dry signal, added once it is all run.
            if (echo_.empty()) echo_.assign(samples_.size(), 0.0f);
            for (std::int64_t w = from; w < to; ++w) {
                // `w` runs through the buffer twice: with 1000 samples, w = 1200 is the mixing
                // pass at i = 200. Mixing waits for the second pass because the first still reads
                // dry samples from `d` frames back.
                const auto i = static_cast<std::size_t>(w % size);
                const auto d = static_cast<std::size_t>(step.delay);
                if (w < size && i >= d)
                    echo_[i] = samples_[i - d] + step.feedback * echo_[i - d];
                else if (w >= size)
                    samples_[i] += step.wet * echo_[i];
            }
            return;
    }
}

bool OneShot::Render(int frames) {
    std::int64_t left = std::max(frames, 1);
    while (next_ < steps_.size() && left > 0) {
        const Step& step = steps_[next_];
        const std::int64_t to = std::min(WorkOf(step), done_ + left);
        Advance(step, done_, to);
        left -= to - done_;
        done_ = to;
        if (done_ < WorkOf(step)) break;
        ++next_;
        done_ = 0;
        // Advance sets up a room or an echo only when none is there, so the state is dropped here
        // to let the next step start from silence.
        room_.reset();
        echo_.clear();
    }
    return next_ == steps_.size();
}

std::vector<float> OneShot::Finish(float peak) && {
    while (!Render(std::numeric_limits<int>::max())) {
    }
    Normalize(samples_, peak);
    // Half a millisecond in, five out: whatever still rings at the end stops without a click.
    FadeEdges(samples_, sampleRate_ / 2000, sampleRate_ / 200);
    return std::move(samples_);
}

}  // namespace vorla::synth

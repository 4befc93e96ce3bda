// SPDX-License-Identifier: MIT
// Whole OpenAL buffers of the short clips (effects), rendered once and shared by every play of them.
#pragma once

#include <AL/al.h>

#include <chrono>
#include <cstdint>
#include <deque>
#include <unordered_map>
#include <vector>

#include "platform/audio/audio_clip.h"

namespace vorla {

class OpenAlBufferCache {
public:
    // Clips up to this long are held whole; longer ones stream.
    static constexpr float kWholeSeconds = 5.0f;

    OpenAlBufferCache() = default;
    ~OpenAlBufferCache();
    OpenAlBufferCache(const OpenAlBufferCache&) = delete;
    OpenAlBufferCache& operator=(const OpenAlBufferCache&) = delete;

    static bool Fits(const AudioClip& clip);
    // The clip's buffer, rendered now if it is not yet; 0 for a clip that does not fit or is empty.
    ALuint Get(const AudioClipPtr& clip);
    // Renders the clip later, in RenderPending, so preparing many costs no one frame.
    void Enqueue(const AudioClipPtr& clip);
    // Renders the clips asked for ahead, in the order asked, a slice at a time until `budget` is spent:
    // it starts no slice that the longest one lately would carry past it, and at least one per call.
    void RenderPending(std::chrono::steady_clock::duration budget);
    bool pending() const { return !pending_.empty(); }

    // Frames of a clip's work in one slice: a fraction of a millisecond for the richest effect.
    static constexpr int kSliceFrames = 2048;

private:
    struct Entry {
        AudioClipPtr clip;  // held so that its address stays its identity
        ALuint buffer = 0;
    };
    std::unordered_map<const AudioClip*, Entry> entries_;
    std::deque<AudioClipPtr> pending_;
    std::chrono::steady_clock::duration longestSlice_{};
    std::vector<float> floats_;
    std::vector<std::int16_t> pcm_;
};

}  // namespace vorla

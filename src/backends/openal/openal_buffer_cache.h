// SPDX-License-Identifier: MIT
// Whole OpenAL buffers of the short clips (effects), rendered once and shared by every play of them.
#pragma once

#include <AL/al.h>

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
    // Renders the clip later, a clip per call of RenderPending, so preparing many costs no one frame.
    void Enqueue(const AudioClipPtr& clip);
    void RenderPending();

private:
    struct Entry {
        AudioClipPtr clip;  // held so that its address stays its identity
        ALuint buffer = 0;
    };
    std::unordered_map<const AudioClip*, Entry> entries_;
    std::deque<AudioClipPtr> pending_;
    std::vector<float> floats_;
    std::vector<std::int16_t> pcm_;
};

}  // namespace vorla

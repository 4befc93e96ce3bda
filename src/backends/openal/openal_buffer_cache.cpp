// SPDX-License-Identifier: MIT
#include "backends/openal/openal_buffer_cache.h"

#include <algorithm>

#include "backends/openal/openal_stream.h"

namespace vorla {

// OpenAL refuses to delete a buffer that a source still holds, so sources playing these must be
// deleted first, while the context is current.
OpenAlBufferCache::~OpenAlBufferCache() {
    for (auto& [clip, entry] : entries_) alDeleteBuffers(1, &entry.buffer);
}

// Exactly 5 seconds still fits. Empty clips and those with more than two channels never do,
// whatever their length.
bool OpenAlBufferCache::Fits(const AudioClip& clip) {
    return clip.frameCount() > 0 && clip.length() <= kWholeSeconds &&
           (clip.channels() == 1 || clip.channels() == 2);
}

ALuint OpenAlBufferCache::Get(const AudioClipPtr& clip) {
    if (!clip || !Fits(*clip)) return 0;
    // One lookup both finds and inserts: a new entry starts with buffer 0 and is filled in below,
    // while a known clip returns at once.
    auto [it, fresh] = entries_.try_emplace(clip.get(), Entry{clip, 0});
    if (!fresh) return it->second.buffer;
    // Both scratch vectors keep their capacity between clips. Samples are interleaved: 1000 stereo
    // frames take 2000 floats, then 4000 bytes of PCM.
    floats_.assign(static_cast<std::size_t>(clip->frameCount() * clip->channels()), 0.0f);
    clip->Render(0, floats_);
    ToPcm16(floats_, pcm_);
    alGenBuffers(1, &it->second.buffer);
    alBufferData(it->second.buffer, Pcm16Format(clip->channels()), pcm_.data(),
                 static_cast<ALsizei>(pcm_.size() * sizeof(std::int16_t)), clip->sampleRate());
    return it->second.buffer;
}

void OpenAlBufferCache::Enqueue(const AudioClipPtr& clip) {
    if (clip && Fits(*clip) && !entries_.count(clip.get())) pending_.push_back(clip);
}

void OpenAlBufferCache::RenderPending(std::chrono::steady_clock::duration budget) {
    using Clock = std::chrono::steady_clock;
    const Clock::time_point start = Clock::now();
    Clock::time_point now = start;
    for (bool first = true; !pending_.empty(); first = false) {
        // With a 1500 µs budget and a longest slice of 400 µs, a slice may start at 1100 µs but
        // not later. The first skips this test, so the queue advances even when one slice exceeds
        // the budget.
        if (!first && now - start + longestSlice_ > budget) return;
        const Clock::time_point sliceStart = now;
        if (pending_.front()->PrepareSlice(kSliceFrames)) {
            Get(pending_.front());  // a copy now, and the buffer
            pending_.pop_front();
        }
        // One clock reading ends this slice and starts the next. The remembered maximum loses an
        // eighth per slice: 800 µs falls to 700 unless this slice took longer.
        now = Clock::now();
        // Lately, not ever: one slice the machine held up must not hold back every frame after it.
        longestSlice_ = std::max(now - sliceStart, longestSlice_ - longestSlice_ / 8);
    }
}

}  // namespace vorla

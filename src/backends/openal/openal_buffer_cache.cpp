// SPDX-License-Identifier: MIT
#include "backends/openal/openal_buffer_cache.h"

#include "backends/openal/openal_stream.h"

namespace vorla {

OpenAlBufferCache::~OpenAlBufferCache() {
    for (auto& [clip, entry] : entries_) alDeleteBuffers(1, &entry.buffer);
}

bool OpenAlBufferCache::Fits(const AudioClip& clip) {
    return clip.frameCount() > 0 && clip.length() <= kWholeSeconds &&
           (clip.channels() == 1 || clip.channels() == 2);
}

ALuint OpenAlBufferCache::Get(const AudioClipPtr& clip) {
    if (!clip || !Fits(*clip)) return 0;
    auto [it, fresh] = entries_.try_emplace(clip.get(), Entry{clip, 0});
    if (!fresh) return it->second.buffer;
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

void OpenAlBufferCache::RenderPending() {
    if (pending_.empty()) return;
    const AudioClipPtr clip = pending_.front();
    pending_.pop_front();
    Get(clip);
}

}  // namespace vorla

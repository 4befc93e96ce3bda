// SPDX-License-Identifier: MIT
// One OpenAL source fed with a few queued buffers that are rendered from a clip as they drain, so a
// long clip costs a chunk at a time: music starts after one small chunk and loops without a seam (the
// chunk that crosses the end carries on from the clip's first frame).
#pragma once

#include <AL/al.h>

#include <array>
#include <cstdint>
#include <vector>

#include "platform/audio/audio_clip.h"

namespace vorla {

class OpenAlStream {
public:
    static constexpr int kBuffers = 4;
    static constexpr int kChunkFrames = 4096;  // about a tenth of a second at 44.1 kHz
    // Chunks rendered inside Start, before the first sound: the rest come in the next Update.
    static constexpr int kStartChunks = 2;

    OpenAlStream();
    ~OpenAlStream();
    OpenAlStream(const OpenAlStream&) = delete;
    OpenAlStream& operator=(const OpenAlStream&) = delete;

    // Plays the clip from its first frame, replacing what played before.
    void Start(const AudioClipPtr& clip, bool loop, float gain);
    void SetGain(float gain);
    void SetLoop(bool loop) { loop_ = loop; }
    void Pause();
    void Resume();
    void Stop();
    // Refills the buffers that have played and restarts a source that ran dry. False once the clip
    // has played out (or nothing plays).
    bool Update();
    bool playing() const { return clip_ != nullptr; }

private:
    // Renders the next chunk into `buffer` and queues it; false when a clip without loop has no more.
    bool QueueNext(ALuint buffer);
    void Unqueue();

    ALuint source_ = 0;
    std::array<ALuint, kBuffers> buffers_{};
    std::vector<ALuint> idle_;  // buffers not queued
    AudioClipPtr clip_;
    std::int64_t next_ = 0;  // first frame of the next chunk
    bool loop_ = false;
    bool paused_ = false;
    bool ended_ = false;  // every frame of a clip without loop is queued
    std::vector<float> floats_;
    std::vector<std::int16_t> pcm_;
};

// Float samples in [-1, 1] to 16-bit ones, clipped.
void ToPcm16(const std::vector<float>& in, std::vector<std::int16_t>& out);
// The AL format of 16-bit samples with this many channels (1 or 2).
ALenum Pcm16Format(int channels);

}  // namespace vorla

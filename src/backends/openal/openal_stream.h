// SPDX-License-Identifier: MIT
// One OpenAL source fed with a few queued buffers that are rendered from a clip as they drain, so a
// long clip costs a chunk at a time: music starts after one small chunk and loops without a seam (the
// chunk that crosses the end carries on from the clip's first frame). Pausing and stopping fade the
// rendered samples out instead of cutting them, so they never click; the fade starts with the first
// chunk not yet queued, at most the shape's queue after the call.
#pragma once

#include <AL/al.h>

#include <cstdint>
#include <vector>

#include "platform/audio/audio_clip.h"
#include "platform/audio/gain_ramp.h"

namespace vorla {

// How much a stream queues ahead: what it can outlast between two Updates, and how late a fade starts.
struct StreamShape {
    int chunkFrames;
    int buffers;
    // Chunks rendered inside Start, before the first sound: the rest come in the next Update.
    int startChunks;

    int queuedFrames() const { return chunkFrames * buffers; }

    // Fed by the game's frames: six chunks of 46 ms (0.28 s) outlast a stalled frame on a busy machine.
    static constexpr StreamShape InFrames() { return {2048, 6, 2}; }
    // Fed by a thread that wakes every few milliseconds: 93 ms ahead outlast four of the device's mixes
    // of 23 ms and a thread kept off a busy two-core machine for a while, and a fade still starts within
    // 93 ms of the call.
    static constexpr StreamShape OnThread() { return {512, 8, 2}; }
};

class OpenAlStream {
public:
    explicit OpenAlStream(StreamShape shape);
    ~OpenAlStream();
    OpenAlStream(const OpenAlStream&) = delete;
    OpenAlStream& operator=(const OpenAlStream&) = delete;

    // Plays the clip from its first frame, replacing what played before.
    void Start(const AudioClipPtr& clip, bool loop, float gain);
    void SetGain(float gain);
    void SetLoop(bool loop) { loop_ = loop; }
    // Fades out, then holds the clip where the fade ended.
    void Pause();
    // Fades back in from where a pause held it (or turns a pause's fade round).
    void Resume();
    // Fades out, then stops.
    void FadeToStop();
    // Stops at once.
    void Stop();
    // Refills the buffers that have played and restarts a source that ran dry. False once the clip
    // has played out (or nothing plays).
    bool Update();
    bool playing() const { return clip_ != nullptr; }

private:
    // Renders the next chunk into `buffer` and queues it; false when a clip without loop has no more.
    bool QueueNext(ALuint buffer);
    void Unqueue();
    void QueueStart();

    enum class After { Nothing, Pause, Stop };

    StreamShape shape_;
    ALuint source_ = 0;
    std::vector<ALuint> buffers_;
    std::vector<ALuint> idle_;  // buffers not queued
    AudioClipPtr clip_;
    std::int64_t next_ = 0;  // first frame of the next chunk
    bool loop_ = false;
    bool paused_ = false;   // held still after a pause's fade, nothing queued
    bool ended_ = false;    // every frame of a clip without loop is queued
    bool drained_ = false;  // a fade-out has come to silence: nothing more is queued
    After after_ = After::Nothing;
    GainRamp ramp_;
    std::vector<float> floats_;
    std::vector<std::int16_t> pcm_;
};

// Float samples in [-1, 1] to 16-bit ones, clipped.
void ToPcm16(const std::vector<float>& in, std::vector<std::int16_t>& out);
// The AL format of 16-bit samples with this many channels (1 or 2).
ALenum Pcm16Format(int channels);

}  // namespace vorla

// SPDX-License-Identifier: MIT
// What plays the game's sources on an open OpenAL context. Short clips are rendered whole once and
// played by a small pool of sources, so effects overlap at no cost per play; each game source's main
// voice (the music) is a stream that renders its clip a chunk at a time in Update. The main voice fades
// when it pauses, stops or gives way to another clip; one-shots are never faded. Not thread-safe: one
// thread at a time calls it (the backend's streaming thread, or the main thread where there are none).
#pragma once

#include <AL/al.h>

#include <chrono>
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "backends/openal/openal_buffer_cache.h"
#include "backends/openal/openal_stream.h"
#include "platform/audio/audio_backend.h"

namespace vorla {

class OpenAlMixer : public AudioBackend {
public:
    // Effects that may sound at once; a further one takes the voice that started first.
    static constexpr int kOneShotVoices = 16;
    // What one Update may spend rendering the clips prepared ahead.
    static constexpr std::chrono::microseconds kRenderAheadBudget{1500};

    // Needs a current context; its streams take the given shape.
    explicit OpenAlMixer(StreamShape shape);
    ~OpenAlMixer() override;
    OpenAlMixer(const OpenAlMixer&) = delete;
    OpenAlMixer& operator=(const OpenAlMixer&) = delete;

    void Prepare(const AudioClipPtr& clip) override;
    void SetSource(AudioSourceId source, const AudioSourceSettings& settings) override;
    void ReleaseSource(AudioSourceId source) override;
    void PlayOneShot(AudioSourceId source, const AudioClipPtr& clip, float volumeScale) override;
    void PlayClip(AudioSourceId source, const AudioClipPtr& clip,
                  const AudioSourceSettings& settings) override;
    void PauseClip(AudioSourceId source) override;
    void ResumeClip(AudioSourceId source) override;
    void StopClip(AudioSourceId source) override;
    void SetMasterMute(bool mute) override;
    // Feeds the streams, and renders a slice of the clips prepared ahead unless that is held.
    void Update(double gameTime) override;
    // While held, Update renders nothing ahead: a frame of a run pays only for its music.
    void HoldRenderAhead(bool hold) { renderAheadHeld_ = hold; }

private:
    struct Channel {
        AudioSourceSettings settings;
        std::unique_ptr<OpenAlStream> main;
    };
    struct OneShot {
        ALuint source = 0;
        AudioSourceId owner = 0;
        float scale = 1;
        std::uint64_t order = 0;  // when it started, to find the oldest
    };
    // A one-shot too long to hold whole, or a main voice fading away.
    struct LongOneShot {
        std::unique_ptr<OpenAlStream> stream;
        AudioSourceId owner = 0;
        float scale = 1;
    };
    Channel& ChannelOf(AudioSourceId source);
    static float Gain(const AudioSourceSettings& s, float scale) { return s.mute ? 0.0f : s.volume * scale; }
    OneShot& FreeVoice();
    void FadeAway(std::unique_ptr<OpenAlStream> stream);

    StreamShape shape_;
    std::unordered_map<AudioSourceId, Channel> channels_;
    std::vector<OneShot> oneShots_;
    std::vector<LongOneShot> longOneShots_;
    std::uint64_t nextOrder_ = 1;
    bool renderAheadHeld_ = false;
    // Freed by the destructor after every source that may hold its buffers, before the context goes.
    std::unique_ptr<OpenAlBufferCache> buffers_ = std::make_unique<OpenAlBufferCache>();
};

}  // namespace vorla

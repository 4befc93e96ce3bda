// The desktop's sound, on OpenAL Soft. Short clips are rendered whole once and played by a small pool
// of sources, so effects overlap at no cost per play; each game source's main voice (the music) is a
// stream that renders its clip a chunk at a time in Update, so a long track never delays a frame. The
// main voice fades when it pauses, stops or gives way to another clip; one-shots are never faded.
//
//   std::string error;
//   std::unique_ptr<AudioBackend> audio = OpenAlAudioBackend::Create(error);
//   if (!audio) { Log::Warning(error); audio = std::make_unique<NullAudioBackend>(); }
#pragma once

#include <AL/alc.h>

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "backends/openal/openal_buffer_cache.h"
#include "backends/openal/openal_stream.h"
#include "platform/audio/audio_backend.h"

namespace vorla {

class OpenAlAudioBackend : public AudioBackend {
public:
    // Effects that may sound at once; a further one takes the voice that started first.
    static constexpr int kOneShotVoices = 16;

    // Opens the default output device. Null, with `error` set to one line, when there is none.
    static std::unique_ptr<OpenAlAudioBackend> Create(std::string& error);
    ~OpenAlAudioBackend() override;
    OpenAlAudioBackend(const OpenAlAudioBackend&) = delete;
    OpenAlAudioBackend& operator=(const OpenAlAudioBackend&) = delete;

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
    void Update(double gameTime) override;

    // Holds the whole device still (a paused game), where the driver can; everything resumes where it
    // stood.
    void SetDevicePaused(bool paused);
    // The device's name, for the log.
    const std::string& deviceName() const { return deviceName_; }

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
    struct Key {};

public:
    OpenAlAudioBackend(Key, ALCdevice* device, ALCcontext* context);

private:
    Channel& ChannelOf(AudioSourceId source);
    static float Gain(const AudioSourceSettings& s, float scale) { return s.mute ? 0.0f : s.volume * scale; }
    OneShot& FreeVoice();
    void FadeAway(std::unique_ptr<OpenAlStream> stream);

    ALCdevice* device_ = nullptr;
    ALCcontext* context_ = nullptr;
    std::string deviceName_;
    std::unordered_map<AudioSourceId, Channel> channels_;
    std::vector<OneShot> oneShots_;
    std::vector<LongOneShot> longOneShots_;
    std::uint64_t nextOrder_ = 1;
    // Freed by the destructor after every source that may hold its buffers, before the context goes.
    std::unique_ptr<OpenAlBufferCache> buffers_ = std::make_unique<OpenAlBufferCache>();
    bool devicePaused_ = false;
};

}  // namespace vorla

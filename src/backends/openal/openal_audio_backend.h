// SPDX-License-Identifier: MIT
// The desktop's sound, on OpenAL Soft. By default a thread of its own renders the music and the effects
// and feeds the device, so no frame pays for synthesis and a stream queues only 93 ms ahead: a fade
// starts within 93 ms of its call. The game's calls only leave a note for that thread. Where
// there are no threads (the browser), the same mixer runs in the frame: Update feeds it.
//
//   std::string error;
//   std::unique_ptr<AudioBackend> audio = OpenAlAudioBackend::Create(error);
//   if (!audio) { Log::Warning(error); audio = std::make_unique<NullAudioBackend>(); }
#pragma once

#include <AL/alc.h>

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "backends/openal/openal_mixer.h"
#include "platform/audio/audio_backend.h"

namespace vorla {

class OpenAlAudioBackend : public AudioBackend {
public:
    enum class Streaming { OnThread, InFrames };
    // The browser's build has no threads: there it always streams in frames.
#ifdef __EMSCRIPTEN__
    static constexpr bool kHasThreads = false;
#else
    static constexpr bool kHasThreads = true;
#endif
    static constexpr Streaming kDefaultStreaming = kHasThreads ? Streaming::OnThread : Streaming::InFrames;

    // Opens the default output device. Null, with `error` set to one line, when there is none.
    static std::unique_ptr<OpenAlAudioBackend> Create(std::string& error,
                                                      Streaming streaming = kDefaultStreaming);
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
    // Feeds the mixer when it streams in frames; nothing to do when its thread does.
    void Update(double gameTime) override;

    // While held, Update renders none of the clips prepared ahead (the browser holds it while a run is
    // on and after a frame's first step, so that only idle frames pay, and each at most the mixer's
    // budget).
    void HoldRenderAhead(bool hold);
    // Holds the whole device still (a paused game), where the driver can; everything resumes where it
    // stood.
    void SetDevicePaused(bool paused);
    // The device's name, for the log.
    const std::string& deviceName() const { return deviceName_; }
    // Milliseconds the caller's thread has spent in the mixer since the last call: zero where the
    // backend's thread streams. For the page's frame statistics.
    double TakeCallerMs();

private:
    // One call of the game, kept for the streaming thread. Plain values and shared clips, so that
    // queueing one allocates nothing once the queues have grown to a frame's worth.
    struct Command {
        enum class Kind {
            Prepare,
            SetSource,
            Release,
            OneShot,
            Play,
            Pause,
            Resume,
            Stop,
            Mute,
            HoldAhead,
            DevicePause
        };
        Kind kind = Kind::Prepare;
        AudioSourceId source = 0;
        AudioClipPtr clip{};
        AudioSourceSettings settings{};
        float scale = 1;
        bool flag = false;
    };
    struct Key {};

public:
    OpenAlAudioBackend(Key, ALCdevice* device, ALCcontext* context, Streaming streaming);

private:
    void Send(Command command);
    void Apply(const Command& command);
    void PauseDevice(bool paused);
    void Run();

    ALCdevice* device_ = nullptr;
    ALCcontext* context_ = nullptr;
    std::string deviceName_;
    bool devicePaused_ = false;     // the caller's view, to skip repeats
    bool renderAheadHeld_ = false;  // the same
    std::unique_ptr<OpenAlMixer> mixer_;
    std::chrono::steady_clock::duration callerTime_{};

    // Thread safety: with a streaming thread, the mixer and everything it holds (streams, gain ramps,
    // buffers, voices) are touched only by that thread, from its start to its join; the clips they
    // render are immutable or guard their own first render. The main thread only appends to
    // `pending_` under `mutex_`; the thread swaps it for `working_` under the same lock and applies the
    // calls in order outside it, so neither waits on the other's work.
    std::mutex mutex_;
    std::condition_variable wake_;
    std::vector<Command> pending_;
    std::vector<Command> working_;  // the thread's own
    bool quit_ = false;
    std::thread thread_;  // last: started once everything it uses exists
};

}  // namespace vorla

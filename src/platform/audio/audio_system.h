// SPDX-License-Identifier: MIT
// Audio server: forwards what the sources ask to the backend, keeps their settings in step once per
// frame, and remembers recent one-shots so the game can ask how many plays of a clip still sound.
#pragma once

#include <array>
#include <cstddef>
#include <limits>
#include <memory>
#include <vector>

#include "platform/audio/audio_backend.h"
#include "platform/audio/audio_clip.h"
#include "platform/engine_system.h"

namespace vorla {

class Engine;
class AudioSource;

class AudioSystem : public EngineSystem {
public:
    // Enough for every effect of a busy frame: a sound is limited to a handful of overlapping plays.
    static constexpr std::size_t kTrackedOneShots = 64;

    // A null backend stands in when none is given.
    AudioSystem(Engine& engine, std::unique_ptr<AudioBackend> backend);
    ~AudioSystem() override;
    AudioSystem(const AudioSystem&) = delete;
    AudioSystem& operator=(const AudioSystem&) = delete;

    // Plays of this clip, from any source, started less than `portion` × its length ago (game time).
    int PlayingCount(const AudioClip& clip, float portion = 1.0f) const;

    // Silences everything; sources keep their own settings.
    void SetMasterMute(bool mute);
    bool masterMute() const { return masterMute_; }

    // Lets the backend get a clip ready (synthesis, streaming) before its first play.
    void Prepare(const AudioClipPtr& clip);

    AudioBackend& backend() { return *backend_; }

    // Sends changed source settings, then lets the backend do its per-frame work.
    void EndFrame() override;

private:
    friend class AudioSource;

    struct OneShotPlay {
        AudioClipPtr clip;
        double start = 0;
    };

    void Add(AudioSource& source);
    void Remove(AudioSource& source);
    void Sync(AudioSource& source);
    void PlayOneShot(AudioSource& source, const AudioClipPtr& clip, float volumeScale);
    void PlayClip(AudioSource& source);
    void PauseClip(AudioSource& source);
    void ResumeClip(AudioSource& source);
    void StopClip(AudioSource& source);
    void ForgetEndedOneShots();

    std::unique_ptr<AudioBackend> backend_;
    std::vector<AudioSource*> sources_;
    AudioSourceId nextId_ = 1;
    bool masterMute_ = false;
    // A ring: a new play takes the oldest slot, which has almost always ended by then.
    std::array<OneShotPlay, kTrackedOneShots> oneShots_;
    std::size_t nextOneShot_ = 0;
    // No play in the ring ends before this, so the frames until then need not walk it.
    double earliestEnd_ = std::numeric_limits<double>::infinity();
};

}  // namespace vorla

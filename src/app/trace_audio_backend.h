// SPDX-License-Identifier: MIT
// An audio backend that tells vorla-sim's trace when a play starts, then plays nothing.
#pragma once

#include <functional>
#include <unordered_map>

#include "platform/audio/audio_backend.h"

namespace vorla {

class TraceAudioBackend : public NullAudioBackend {
public:
    // (clip, volume, muted) at every start of a one-shot or of the main voice.
    using Listener = std::function<void(const AudioClipPtr&, float, bool)>;

    explicit TraceAudioBackend(Listener listener) : listener_(std::move(listener)) {}

    void SetSource(AudioSourceId source, const AudioSourceSettings& settings) override { sources_[source] = settings; }
    void ReleaseSource(AudioSourceId source) override { sources_.erase(source); }
    void PlayOneShot(AudioSourceId source, const AudioClipPtr& clip, float volumeScale) override {
        const AudioSourceSettings& s = sources_[source];
        listener_(clip, s.volume * volumeScale, s.mute || masterMute_);
    }
    void PlayClip(AudioSourceId source, const AudioClipPtr& clip, const AudioSourceSettings& settings) override {
        sources_[source] = settings;
        listener_(clip, settings.volume, settings.mute || masterMute_);
    }
    void SetMasterMute(bool mute) override { masterMute_ = mute; }

private:
    Listener listener_;
    std::unordered_map<AudioSourceId, AudioSourceSettings> sources_;
    bool masterMute_ = false;
};

}  // namespace vorla

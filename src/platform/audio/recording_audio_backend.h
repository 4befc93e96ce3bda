// SPDX-License-Identifier: MIT
// A backend that plays nothing and writes down every call with the clip's name, the volume and the
// game time: what tests assert on and what vorla-sim prints as its sound trace.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/audio/audio_backend.h"

namespace vorla {

struct AudioCall {
    enum class Kind {
        Prepare,
        SetSource,
        ReleaseSource,
        PlayOneShot,
        PlayClip,
        PauseClip,
        ResumeClip,
        StopClip,
        MasterMute
    };

    Kind kind;
    AudioSourceId source = 0;  // 0 for calls that concern no source
    std::string clip;          // empty when the call names no clip
    float volume = 0;          // the one-shot's scale, or the source's volume
    bool mute = false;         // the source's mute, or the master mute
    bool loop = false;
    double time = 0;  // game time of the call

    static std::string_view KindName(Kind kind);
    // One line, e.g. "1.250 PlayOneShot source=2 clip=coin volume=0.500".
    std::string Describe() const;
};

class RecordingAudioBackend : public AudioBackend {
public:
    const std::vector<AudioCall>& calls() const { return calls_; }
    // The calls so far, leaving the record empty.
    std::vector<AudioCall> Take();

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

private:
    AudioCall& Add(AudioCall::Kind kind, AudioSourceId source, const AudioClipPtr& clip = nullptr);

    std::vector<AudioCall> calls_;
};

}  // namespace vorla

// SPDX-License-Identifier: MIT
// What the audio server asks of a device. A backend sees sources by id: each source is a channel with
// one main voice (music, or a clip played with Play) and any number of overlapping one-shots, and its
// volume and mute apply to everything it plays. Calls come on the main thread and must never block:
// a backend that streams or synthesises does it on a thread of its own where there are threads, or in
// pieces (see Prepare and Update) where there are none.
#pragma once

#include <cstdint>

#include "platform/audio/audio_clip.h"

namespace vorla {

using AudioSourceId = std::uint32_t;

struct AudioSourceSettings {
    float volume = 1.0f;  // 0..1
    bool mute = false;
    bool loop = false;  // of the main voice

    bool operator==(const AudioSourceSettings&) const = default;
};

class AudioBackend {
public:
    virtual ~AudioBackend() = default;

    // A hint that the clip will be played soon: start synthesising or streaming it now. Playing a clip
    // that was never prepared must still start at once, with whatever part of it is ready.
    virtual void Prepare(const AudioClipPtr& clip) = 0;

    // Volume, mute and loop of a source changed; applies to what it is playing now.
    virtual void SetSource(AudioSourceId source, const AudioSourceSettings& settings) = 0;
    // The source is gone: stop its main voice; its one-shots may ring out.
    virtual void ReleaseSource(AudioSourceId source) = 0;

    // One play of the clip from its start, over whatever else the source plays, at the source's volume
    // times `volumeScale`.
    virtual void PlayOneShot(AudioSourceId source, const AudioClipPtr& clip, float volumeScale) = 0;

    // The main voice: starts the clip from its beginning (replacing what it played), pauses, resumes
    // where it paused, stops. A device backend fades the voice out on a pause or a stop and in on a
    // resume (GainRamp), so the music never ends on a click; the source's one-shots are not touched.
    virtual void PlayClip(AudioSourceId source, const AudioClipPtr& clip,
                          const AudioSourceSettings& settings) = 0;
    virtual void PauseClip(AudioSourceId source) = 0;
    virtual void ResumeClip(AudioSourceId source) = 0;
    virtual void StopClip(AudioSourceId source) = 0;

    // Silences everything without changing any source.
    virtual void SetMasterMute(bool mute) = 0;

    // Once per frame, after the game's steps: time to feed streams and render a slice of pending synthesis.
    virtual void Update(double /*gameTime*/) {}
};

// Plays nothing: for machines without an audio device, and for tests that do not listen.
class NullAudioBackend : public AudioBackend {
public:
    void Prepare(const AudioClipPtr&) override {}
    void SetSource(AudioSourceId, const AudioSourceSettings&) override {}
    void ReleaseSource(AudioSourceId) override {}
    void PlayOneShot(AudioSourceId, const AudioClipPtr&, float) override {}
    void PlayClip(AudioSourceId, const AudioClipPtr&, const AudioSourceSettings&) override {}
    void PauseClip(AudioSourceId) override {}
    void ResumeClip(AudioSourceId) override {}
    void StopClip(AudioSourceId) override {}
    void SetMasterMute(bool) override {}
};

}  // namespace vorla

// SPDX-License-Identifier: MIT
// A component that plays sounds from its scene object: overlapping one-shots at a volume, and one main
// clip (the music) that plays, pauses, resumes and stops. Volume and mute apply to both; changes to
// the fields reach the device at the end of the frame, or at once when the source next plays.
#pragma once

#include "platform/audio/audio_backend.h"
#include "platform/audio/audio_clip.h"
#include "platform/component.h"

namespace vorla {

class AudioSystem;

class AudioSource : public Component {
public:
    // Authored with the scene.
    AudioClipPtr clip;  // what Play starts
    bool loop = false;
    float volume = 1.0f;  // 0..1
    bool mute = false;    // silences the source; what it plays goes on, unheard

    AudioSource() = default;
    // A copy keeps the authored fields and plays nothing.
    AudioSource(const AudioSource& o);

    // Starts `clip` from its beginning, whatever played before.
    void Play();
    // Only while playing / only while paused; a resumed clip goes on where it paused.
    void Pause();
    void UnPause();
    void Stop();
    // One play of `oneShot` over whatever else this source plays, at `volume` × `volumeScale`.
    void PlayOneShot(const AudioClipPtr& oneShot, float volumeScale = 1.0f);

    // The main clip is playing: started, not paused or stopped, and looping or not yet at its end.
    bool isPlaying() const;
    bool isPaused() const { return state_ == State::Paused; }
    // Seconds of game time into the main clip (wrapped when looping); 0 when stopped.
    double playbackPosition() const;
    AudioSourceId id() const { return id_; }

protected:
    void OnAttach() override;
    void OnDetach() override;
    void OnActiveChanged(bool active) override;

private:
    friend class AudioSystem;
    enum class State { Stopped, Playing, Paused };

    bool CanPlay(const char* what) const;
    double Elapsed() const;
    AudioSourceSettings Settings() const;

    AudioSystem* system_ = nullptr;  // set while attached to a live object
    AudioSourceId id_ = 0;
    State state_ = State::Stopped;
    AudioClipPtr playing_;      // the clip Play started; `clip` may change under it
    double resumedAt_ = 0;      // game time of the last start or resume
    double playedBefore_ = 0;   // seconds played before the last pause
    AudioSourceSettings sent_;  // what the backend last heard
};

}  // namespace vorla

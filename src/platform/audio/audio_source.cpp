// SPDX-License-Identifier: MIT
#include "platform/audio/audio_source.h"

#include <algorithm>
#include <cmath>

#include "platform/audio/audio_system.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/scene_object.h"
#include "platform/time.h"

namespace vorla {

// Keeps the play state of a source on the game clock and passes each accepted request on to the
// audio system. Attaching registers the source, which sets system_; playing needs that and an
// active object. The position is not read from the device but worked out from the time of the last
// start or resume plus what was played before it. The playing clip is held from Play until Stop,
// so the position queries may use it in either other state.
AudioSource::AudioSource(const AudioSource& o)
    : Component(o), clip(o.clip), loop(o.loop), volume(o.volume), mute(o.mute) {}

void AudioSource::OnAttach() { sceneObject().engine().audio().Add(*this); }

void AudioSource::OnDetach() {
    // Null when the audio system was destroyed first, as its destructor clears the pointer.
    if (system_) system_->Remove(*this);
}

// A source that goes inactive falls silent, like one that is destroyed.
void AudioSource::OnActiveChanged(bool active) {
    if (!active) Stop();
}

AudioSourceSettings AudioSource::Settings() const { return {std::clamp(volume, 0.0f, 1.0f), mute, loop}; }

bool AudioSource::CanPlay(const char* what) const {
    if (system_ && isActiveAndEnabled()) return true;
    Log::Warning(
        {"AudioSource on \"", sceneObject().name(), "\": ", what, " refused, the source is not active"});
    return false;
}

void AudioSource::Play() {
    if (!CanPlay("Play")) return;
    if (!clip) {
        Log::Warning({"AudioSource on \"", sceneObject().name(), "\": Play with no clip"});
        return;
    }
    // Set before the call below, which reads the clip to start from here.
    playing_ = clip;
    state_ = State::Playing;
    playedBefore_ = 0;
    resumedAt_ = Time::timeAsDouble();
    system_->PlayClip(*this);
}

void AudioSource::Pause() {
    if (!isPlaying()) return;
    // Taken while the state is still Playing, since Elapsed adds the running stretch only then.
    // Started at 10 s and paused at 12.5 s, this holds 2.5; resumed at 20 s, Elapsed gives 3.5 at
    // 21 s.
    playedBefore_ = Elapsed();
    state_ = State::Paused;
    system_->PauseClip(*this);
}

void AudioSource::UnPause() {
    if (state_ != State::Paused) return;
    if (!CanPlay("UnPause")) return;
    state_ = State::Playing;
    resumedAt_ = Time::timeAsDouble();
    system_->ResumeClip(*this);
}

void AudioSource::Stop() {
    if (state_ == State::Stopped) return;
    state_ = State::Stopped;
    playing_.reset();
    playedBefore_ = 0;
    if (system_) system_->StopClip(*this);
}

void AudioSource::PlayOneShot(const AudioClipPtr& oneShot, float volumeScale) {
    if (!oneShot || !CanPlay("PlayOneShot")) return;
    system_->PlayOneShot(*this, oneShot, std::max(volumeScale, 0.0f));
}

double AudioSource::Elapsed() const {
    if (state_ == State::Playing) return playedBefore_ + (Time::timeAsDouble() - resumedAt_);
    return playedBefore_;
}

bool AudioSource::isPlaying() const {
    if (state_ != State::Playing) return false;
    // A clip that runs out does not change the state, so its end is found here by time.
    return loop || Elapsed() < playing_->length();
}

double AudioSource::playbackPosition() const {
    if (state_ == State::Stopped) return 0;
    const double length = playing_->length();
    const double elapsed = Elapsed();
    // An empty clip would make fmod divide by zero and return NaN.
    if (length <= 0) return 0;
    return loop ? std::fmod(elapsed, length) : std::min(elapsed, length);
}

}  // namespace vorla

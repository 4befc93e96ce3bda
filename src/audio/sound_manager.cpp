// SPDX-License-Identifier: MIT
#include "audio/sound_manager.h"

#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_source.h"
#include "platform/instance.h"
#include "platform/prefs.h"

namespace vorla {

namespace {

// A play counts against the overlap limit for this share of its clip: its loud part.
constexpr float kCountedShare = 0.7f;

}  // namespace

Event<bool> SoundManager::MuteStatusChanged;
Event<bool> SoundManager::MusicStatusChanged;

void SoundManager::OnCreate() { KeepFirstInstance(Instance, *this); }

void SoundManager::OnFirstFrame() { SetMute(IsMuted()); }

void SoundManager::OnDestroy() { ReleaseInstance(Instance, *this); }

AudioSource& SoundManager::source() {
    if (!_audioSource) _audioSource = sceneObject().GetComponent<AudioSource>();
    return *_audioSource;
}

void SoundManager::PlaySound(Sound& sound, bool autoScaleVolume, float maxVolumeScale) {
    StartRoutine(CRPlaySound(sound, autoScaleVolume, maxVolumeScale));
}

Routine SoundManager::CRPlaySound(Sound& sound, bool autoScaleVolume, float maxVolumeScale) {
    // A sound the scene left without a clip plays nothing rather than taking the game down.
    if (!sound.clip) co_return;
    if (sound.simultaneousPlayCount >= maxSimultaneousSounds) co_return;
    ++sound.simultaneousPlayCount;
    // The k-th overlapping play is k times quieter.
    const float volume =
        autoScaleVolume ? maxVolumeScale / static_cast<float>(sound.simultaneousPlayCount) : maxVolumeScale;
    source().PlayOneShot(sound.clip, volume);
    co_await Seconds{kCountedShare * sound.clip->length()};
    --sound.simultaneousPlayCount;
}

void SoundManager::PlayMusic(Sound& music, bool loop) {
    if (IsMusicOff()) return;
    AudioSource& s = source();
    s.clip = music.clip;
    s.loop = loop;
    s.Play();
    musicState = PlayingState::Playing;
}

void SoundManager::PauseMusic() {
    if (musicState != PlayingState::Playing) return;
    source().Pause();
    musicState = PlayingState::Paused;
}

void SoundManager::ResumeMusic() {
    if (musicState != PlayingState::Paused) return;
    source().UnPause();
    musicState = PlayingState::Playing;
}

void SoundManager::StopMusic() {
    source().Stop();
    musicState = PlayingState::Stopped;
}

bool SoundManager::IsMuted() const {
    return sceneObject().engine().prefs().GetInt(MUTE_PREF_KEY, UN_MUTED) == MUTED;
}

bool SoundManager::IsMusicOff() const {
    return sceneObject().engine().prefs().GetInt(MUSIC_PREF_KEY, MUSIC_ON) == MUSIC_OFF;
}

void SoundManager::SetMute(bool isMuted) { source().mute = isMuted; }

// Muting silences the one source, effects and music alike; the music keeps its state and position.
void SoundManager::ToggleMute() {
    const bool muted = IsMuted();
    sceneObject().engine().prefs().SetInt(MUTE_PREF_KEY, muted ? UN_MUTED : MUTED);
    MuteStatusChanged.Raise(!muted);
    SetMute(!muted);
}

// Switching music on resumes a paused track only; a stopped one waits for the next scene's music.
void SoundManager::ToggleMusic() {
    PreferencesStore& prefs = sceneObject().engine().prefs();
    if (IsMusicOff()) {
        prefs.SetInt(MUSIC_PREF_KEY, MUSIC_ON);
        if (musicState == PlayingState::Paused) ResumeMusic();
        MusicStatusChanged.Raise(true);
    } else {
        prefs.SetInt(MUSIC_PREF_KEY, MUSIC_OFF);
        if (musicState == PlayingState::Playing) PauseMusic();
        MusicStatusChanged.Raise(false);
    }
}

void ButtonClickSound() {
    if (SoundManager* sound = SoundManager::Instance) sound->PlaySound(sound->button, true, 1.0f);
}

}  // namespace vorla

// SPDX-License-Identifier: MIT
// Plays the game's effects and music through one audio source, limits how many plays of one effect
// overlap, and keeps the mute and music settings. A single instance that outlives scene loads.
#pragma once

#include <memory>
#include <vector>

#include "platform/behaviour.h"
#include "platform/event.h"

namespace vorla {

class AudioClip;
class AudioSource;

class SoundManager : public Behaviour {
public:
    struct Sound {
        std::shared_ptr<const AudioClip> clip;
        int simultaneousPlayCount = 0;
        const char* name = "";  // the field's name, for traces ("coin", "musicGame[2]")
    };
    enum class PlayingState { Playing = 0, Paused = 1, Stopped = 2 };

    static inline SoundManager* Instance = nullptr;
    static Event<bool> MuteStatusChanged;   // (isMuted)
    static Event<bool> MusicStatusChanged;  // (isOn)

    static constexpr const char* MUTE_PREF_KEY = "MutePreference";
    static constexpr int MUTED = 1;
    static constexpr int UN_MUTED = 0;
    static constexpr const char* MUSIC_PREF_KEY = "MusicPreference";
    static constexpr int MUSIC_OFF = 0;
    static constexpr int MUSIC_ON = 1;

    int maxSimultaneousSounds = 7;
    Sound background{{}, 0, "background"};
    Sound button{{}, 0, "button"};
    Sound jump{{}, 0, "jump"};
    Sound doubleJump{{}, 0, "doubleJump"};
    Sound coin{{}, 0, "coin"};
    Sound gameOver{{}, 0, "gameOver"};
    Sound tick{{}, 0, "tick"};
    Sound rewarded{{}, 0, "rewarded"};
    Sound unlock{{}, 0, "unlock"};
    // The cues this game adds: the runner's turn, and the countdown's ticks before the last and its last.
    Sound turn{{}, 0, "turn"};
    Sound countdown{{}, 0, "countdown"};
    Sound countdownGo{{}, 0, "countdownGo"};
    std::vector<Sound> musicGame;
    PlayingState musicState = PlayingState::Stopped;

    void PlaySound(Sound& sound, bool autoScaleVolume, float maxVolumeScale);
    void PlayMusic(Sound& music, bool loop);
    void PauseMusic();
    void ResumeMusic();
    void StopMusic();
    bool IsMuted() const;
    bool IsMusicOff() const;
    void ToggleMute();
    void ToggleMusic();

    void OnCreate() override;
    void OnFirstFrame() override;
    void OnDestroy() override;

private:
    void SetMute(bool isMuted);
    AudioSource& source();
    Routine CRPlaySound(Sound& sound, bool autoScaleVolume, float maxVolumeScale);

    AudioSource* _audioSource = nullptr;
};

// The click of the controls and of the countdown.
void ButtonClickSound();

}  // namespace vorla

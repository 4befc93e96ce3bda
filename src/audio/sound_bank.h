// SPDX-License-Identifier: MIT
// Every sound of the game, made in code: short mono effects, rendered whole the first time a backend
// asks for them, and stereo music loops that synthesise only the frames a backend asks for. Building
// the bank renders nothing. One bank for the whole program, built on first use; its clips are shared
// and immutable.
#pragma once

#include <vector>

#include "platform/audio/audio_clip.h"

namespace vorla {

class SoundManager;

struct SoundBank {
    static const SoundBank& Get();
    // A fresh bank; Get() builds one the first time and keeps it.
    static SoundBank Build();

    // The sound manager's effects. `background` is never played: its presence switches the music on.
    AudioClipPtr background, button, jump, doubleJump, coin, gameOver, tick, rewarded, unlock;
    AudioClipPtr turn, countdown, countdownGo;
    // The weapons' reload and shot clips.
    AudioClipPtr loadWeaponGun, loadWeaponShotgun, loadWeaponRifle;
    AudioClipPtr shootingWeaponGun, shootingWeaponShotgun, shootingWeaponRifle;
    // The music loops, for the manager's track list.
    std::vector<AudioClipPtr> music;

    // Every effect that plays, for a backend to render ahead of its first play (the music streams).
    std::vector<AudioClipPtr> Effects() const;
};

// Gives each of the manager's sounds its clip from the bank, and one music entry per loop.
void AuthorSounds(SoundManager& manager);

}  // namespace vorla

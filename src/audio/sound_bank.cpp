// SPDX-License-Identifier: MIT
#include "audio/sound_bank.h"

#include <array>
#include <string>

#include "audio/music_tracks.h"
#include "audio/sound_effects.h"
#include "audio/sound_manager.h"
#include "audio/synth/lazy_samples.h"

namespace vorla {

namespace {

// An effect is rendered whole the first time a backend asks for it, or ahead a slice at a time, so
// start-up pays nothing for it.
AudioClipPtr Effect(std::string name, EffectRecipe recipe) {
    // The recipe is captured by value, so the job can still be started after this function has
    // returned. `StartEffect` falls back to `kEffectRate` here, which must stay the rate given to
    // the clip below, or pitch and length would shift.
    const synth::LazySamples samples(1, [recipe] { return StartEffect(recipe); });
    // The length comes from the recipe, so the clip has it before any sample exists. The same
    // samples object serves as the generator and, through the lambda, as the step that prepares
    // frames ahead.
    return AudioClip::FromGenerator(std::move(name), recipe.seconds, kEffectRate, 1, samples,
                                    [samples](int frames) { return samples.Prepare(frames); });
}

// The loop's clip renders straight from the track, which the generator keeps alive.
AudioClipPtr Music(std::string name, std::shared_ptr<const synth::Track> track) {
    // Casting before the division keeps the fraction of a second: 2,700,000 frames at 44,100 a
    // second make 61.22, where whole-number division would give 61.
    const double seconds = static_cast<double>(track->loopFrames()) / track->sampleRate();
    return AudioClip::FromGenerator(
        std::move(name), static_cast<float>(seconds), track->sampleRate(), 2,
        [track](std::int64_t first, std::span<float> out) { track->Render(first, out); });
}

// The names the traces give the music entries; they must outlive the manager's sounds.
constexpr std::array<const char*, 3> kMusicNames = {"musicGame[0]", "musicGame[1]", "musicGame[2]"};

}  // namespace

// The names and recipes here are the ones `EveryEffect` lists, and the two lists are kept in step
// by hand.
SoundBank SoundBank::Build() {
    SoundBank bank;
    bank.background = Effect("background", BackgroundPad());
    bank.button = Effect("button", ButtonEffect());
    bank.jump = Effect("jump", JumpEffect());
    bank.doubleJump = Effect("doubleJump", DoubleJumpEffect());
    bank.coin = Effect("coin", CoinEffect());
    bank.gameOver = Effect("gameOver", GameOverEffect());
    bank.tick = Effect("tick", TickEffect());
    bank.rewarded = Effect("rewarded", RewardedEffect());
    bank.unlock = Effect("unlock", UnlockEffect());
    bank.turn = Effect("turn", TurnEffect());
    bank.countdown = Effect("countdown", CountdownEffect());
    bank.countdownGo = Effect("countdownGo", CountdownGoEffect());
    bank.loadWeaponGun = Effect("loadWeaponGun", GunReloadEffect());
    bank.loadWeaponShotgun = Effect("loadWeaponShotgun", ShotgunReloadEffect());
    bank.loadWeaponRifle = Effect("loadWeaponRifle", RifleReloadEffect());
    bank.shootingWeaponGun = Effect("shootingWeaponGun", GunShotEffect());
    bank.shootingWeaponShotgun = Effect("shootingWeaponShotgun", ShotgunShotEffect());
    bank.shootingWeaponRifle = Effect("shootingWeaponRifle", RifleShotEffect());
    // The order matters: `AuthorSounds` pairs each loop with the trace name at the same index.
    bank.music = {Music("Sunny Sprint", SunnySprintTrack()), Music("Lagoon Groove", LagoonGrooveTrack()),
                  Music("Neon Drive", NeonDriveTrack())};
    return bank;
}

// A new effect has to be added here by hand, or a backend working from this list will not render
// it ahead.
std::vector<AudioClipPtr> SoundBank::Effects() const {
    return {button,
            jump,
            doubleJump,
            coin,
            gameOver,
            tick,
            rewarded,
            unlock,
            turn,
            countdown,
            countdownGo,
            loadWeaponGun,
            loadWeaponShotgun,
            loadWeaponRifle,
            shootingWeaponGun,
            shootingWeaponShotgun,
            shootingWeaponRifle};
}

const SoundBank& SoundBank::Get() {
    // A local static is initialised once, even if several threads arrive together, and later calls
    // return the same bank.
    static const SoundBank bank = Build();
    return bank;
}

// Only the clips of the named sounds are set, so their names and running play counts stay as they
// are. The weapon clips have no field in the manager.
void AuthorSounds(SoundManager& manager) {
    const SoundBank& bank = SoundBank::Get();
    manager.background.clip = bank.background;
    manager.button.clip = bank.button;
    manager.jump.clip = bank.jump;
    manager.doubleJump.clip = bank.doubleJump;
    manager.coin.clip = bank.coin;
    manager.gameOver.clip = bank.gameOver;
    manager.tick.clip = bank.tick;
    manager.rewarded.clip = bank.rewarded;
    manager.unlock.clip = bank.unlock;
    manager.turn.clip = bank.turn;
    manager.countdown.clip = bank.countdown;
    manager.countdownGo.clip = bank.countdownGo;
    // Emptying the list first lets a second call replace the entries instead of doubling them. It
    // also destroys the old ones, so no reference to them may be used afterwards.
    manager.musicGame.clear();
    // The loop stops at the shorter of the two lists, so neither index can run past its end.
    for (std::size_t i = 0; i < bank.music.size() && i < kMusicNames.size(); ++i)
        manager.musicGame.push_back({bank.music[i], 0, kMusicNames[i]});
}

}  // namespace vorla

// SPDX-License-Identifier: MIT
// The game's short effects. Each is a recipe: its length, its peak level and the notes and rooms it is
// made of, so that a clip knows its length before anything is rendered.
#pragma once

#include <memory>
#include <vector>

#include "audio/synth/lazy_samples.h"
#include "audio/synth/one_shot.h"

namespace vorla {

inline constexpr int kEffectRate = 44100;

struct EffectRecipe {
    float seconds;
    float peak;
    void (*compose)(synth::OneShot& shot);
};

// The effect's mono samples at `kEffectRate`, or at `sampleRate`.
std::vector<float> RenderEffect(const EffectRecipe& recipe, int sampleRate = kEffectRate);
// The same samples, rendered a slice at a time.
std::unique_ptr<synth::LazySamples::Job> StartEffect(const EffectRecipe& recipe,
                                                     int sampleRate = kEffectRate);
// The notes the effect is made of.
std::vector<synth::PatchNote> EffectNotes(const EffectRecipe& recipe);

struct NamedEffect {
    const char* name;  // the clip's, as the sound bank names it
    EffectRecipe recipe;
};
// Every effect of the bank, for checks and benchmarks.
std::vector<NamedEffect> EveryEffect();

EffectRecipe ButtonEffect();       // a soft click
EffectRecipe TickEffect();         // a short wooden tick
EffectRecipe JumpEffect();         // a short rising blip
EffectRecipe DoubleJumpEffect();   // two quick blips, higher
EffectRecipe CoinEffect();         // a two-note chime
EffectRecipe GameOverEffect();     // a short falling phrase
EffectRecipe RewardedEffect();     // a happy arpeggio
EffectRecipe UnlockEffect();       // a sparkling rising sweep
EffectRecipe TurnEffect();         // a short, soft swish
EffectRecipe CountdownEffect();    // a soft beep for each digit
EffectRecipe CountdownGoEffect();  // a brighter, accented beep an octave up: go
EffectRecipe BackgroundPad();      // a quiet chord (the sound that switches the music on)

EffectRecipe GunReloadEffect();      // click-clack of a magazine
EffectRecipe RifleReloadEffect();    // a bolt pulled back and pushed home
EffectRecipe ShotgunReloadEffect();  // a pump, back and forth
EffectRecipe GunShotEffect();
EffectRecipe RifleShotEffect();
EffectRecipe ShotgunShotEffect();

}  // namespace vorla

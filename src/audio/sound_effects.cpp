// SPDX-License-Identifier: MIT
#include "audio/sound_effects.h"

#include <array>

#include "audio/synth/one_shot.h"
#include "audio/synth/waveform.h"

namespace vorla {

using synth::Envelope;
using synth::MidiToHz;
using synth::OneShot;
using synth::Patch;
using synth::Wave;

namespace {

// Effects peak a little under full scale, well above the music's ceiling, so they stay on top.
constexpr float kEffectPeak = 0.8f;
// Against 0.8 this is about 3 dB lower (20 log10(0.55 / 0.8) = -3.3).
constexpr float kSoftPeak = 0.55f;  // the interface's clicks and ticks, heard often

// The base of the other patch builders. It sets the wave and the loudness envelope and leaves the
// rest as `Patch` initialises it, so callers add pulse width, detune or vibrato afterwards.
Patch Tone(Wave wave, Envelope amp) {
    Patch p;
    p.wave = wave;
    p.amp = amp;
    return p;
}

// Notes played with this patch pass 0 as their frequency throughout, since its colour comes from
// the brightness. The stepped noise of `Crunch` and some glides is different: it is given a real
// frequency.
Patch NoiseBurst(float brightness, Envelope amp) {
    Patch p = Tone(Wave::Noise, amp);
    p.noiseBrightness = brightness;
    return p;
}

// A sine whose pitch falls fast: the body of a hit.
Patch Thump(float drop, float dropTime, Envelope amp) {
    Patch p = Tone(Wave::Sine, amp);
    p.pitchDrop = drop;
    p.pitchDropTime = dropTime;
    return p;
}

// A bright, inharmonic ping that rings down: metal, glass, bells.
Patch Bell(float ratio, float index, float decay, Envelope amp) {
    // The ratio decides how metallic the ping is. Whole ratios such as 2 keep the added partials
    // on multiples of the note, so it sounds in tune; 1.41 or 3.01 push them off and give a clank
    // or a glassy ring. The sustain of 0.1 set below is a starting value that several recipes
    // raise.
    Patch p = Tone(Wave::Sine, amp);
    p.fmRatio = ratio;
    p.fmIndex = index;
    p.fmDecay = decay;
    p.fmSustain = 0.1f;
    return p;
}

// The sign of `semitones` gives the direction: the jump rises by 9, while the gun's zap falls by
// 24, which is two octaves.
Patch Glide(Wave wave, float semitones, float time, Envelope amp) {
    Patch p = Tone(wave, amp);
    p.glideSemitones = semitones;
    p.glideTime = time;
    return p;
}

// Tuned noise whose pitch falls: the crunch of an arcade shot.
Patch Crunch(float drop, float dropTime, Envelope amp) {
    Patch p = Tone(Wave::SteppedNoise, amp);
    p.pitchDrop = drop;
    p.pitchDropTime = dropTime;
    return p;
}

// A low body with its octave and twelfth over it: a phone's small speaker drops the fundamental, and
// the ear still hears its pitch from the overtones.
void Body(OneShot& shot, const Patch& thump, float at, float hold, float frequency, float gain) {
    // For 160 Hz at gain 0.8 this adds 160, 320 and 480 Hz at 0.8, 0.48 and 0.24. The three share
    // one patch, so they fall in pitch and fade together and are heard as one hit.
    shot.Note(thump, at, hold, frequency, gain);
    shot.Note(thump, at, hold, 2.0f * frequency, 0.6f * gain);
    shot.Note(thump, at, hold, 3.0f * frequency, 0.3f * gain);
}

// A small metallic click: a hiss and a ping.
// The hiss is kept out of the top octave, where it only sounds shrill.
void Click(OneShot& shot, float at, float ping, float weight) {
    // `weight` scales the hiss alone; the ping below keeps its 0.45, so a lighter click turns more
    // tonal as well as softer.
    shot.Note(NoiseBurst(0.55f, {0.0002f, 0.006f, 0.0f, 0.006f}), at, 0.01f, 0.0f, 0.7f * weight);
    shot.Note(Bell(1.41f, 2.0f, 0.01f, {0.0005f, 0.025f, 0.0f, 0.02f}), at, 0.02f, ping, 0.45f);
}

// A heavier mechanical clack: a low thump under a click.
void Clack(OneShot& shot, float at, float thump, float ping, float brightness) {
    // The noise and the body start together and make the impact. `brightness` sets the noise's
    // colour, so a lower value gives a duller, heavier part.
    shot.Note(NoiseBurst(brightness, {0.0003f, 0.014f, 0.0f, 0.012f}), at, 0.02f, 0.0f, 0.9f);
    Body(shot, Thump(1.2f, 0.01f, {0.001f, 0.03f, 0.0f, 0.03f}), at, 0.03f, thump, 0.8f);
    // The ping comes 2 ms late, about 88 samples at 44,100 Hz, so the knock leads and the metal
    // rings out of it.
    shot.Note(Bell(1.41f, 1.6f, 0.012f, {0.0005f, 0.03f, 0.0f, 0.025f}), at + 0.002f, 0.02f, ping, 0.35f);
}

}  // namespace

// The one-call form of what `EffectJob` does in slices. `compose` writes the notes into the shot,
// and `Finish` turns them into samples at the recipe's peak. No `Render` call comes before it, so
// `Finish` has to cope with a shot that has not been rendered yet.
std::vector<float> RenderEffect(const EffectRecipe& recipe, int sampleRate) {
    OneShot shot(sampleRate, recipe.seconds);
    recipe.compose(shot);
    // `Finish` is called on an rvalue and uses the shot up, so nothing may read it afterwards.
    return std::move(shot).Finish(recipe.peak);
}

namespace {

// Lets `LazySamples` spread an effect's rendering over several calls. The constructor writes the
// notes, `Step` renders some frames and passes on the shot's own answer, and `Take` hands over the
// result.
class EffectJob final : public synth::LazySamples::Job {
public:
    // The recipe is read here and not kept: its notes go into the shot and its peak is copied. The
    // caller may therefore pass a temporary.
    EffectJob(const EffectRecipe& recipe, int sampleRate)
        : shot_(sampleRate, recipe.seconds), peak_(recipe.peak) {
        recipe.compose(shot_);
    }
    bool Step(int frames) override { return shot_.Render(frames); }
    // Moves out of the shot, so it is to be called once, as the last call on the job.
    std::vector<float> Take() override { return std::move(shot_).Finish(peak_); }

private:
    OneShot shot_;
    float peak_;
};

}  // namespace

// The notes are written before this returns; the rendering waits for `Step` or `Take`. The sound
// bank wraps the call in a lambda to put off even the composing.
std::unique_ptr<synth::LazySamples::Job> StartEffect(const EffectRecipe& recipe, int sampleRate) {
    return std::make_unique<EffectJob>(recipe, sampleRate);
}

// Composing is enough to list the notes, so no audio is rendered. The vector is returned by value
// and outlives the local shot.
std::vector<synth::PatchNote> EffectNotes(const EffectRecipe& recipe) {
    OneShot shot(kEffectRate, recipe.seconds);
    recipe.compose(shot);
    return shot.notes();
}

// Kept in the same order as `SoundBank::Build`, with the same names, so a new effect needs an
// entry in both.
std::vector<NamedEffect> EveryEffect() {
    return {{"background", BackgroundPad()},
            {"button", ButtonEffect()},
            {"jump", JumpEffect()},
            {"doubleJump", DoubleJumpEffect()},
            {"coin", CoinEffect()},
            {"gameOver", GameOverEffect()},
            {"tick", TickEffect()},
            {"rewarded", RewardedEffect()},
            {"unlock", UnlockEffect()},
            {"turn", TurnEffect()},
            {"countdown", CountdownEffect()},
            {"countdownGo", CountdownGoEffect()},
            {"loadWeaponGun", GunReloadEffect()},
            {"loadWeaponShotgun", ShotgunReloadEffect()},
            {"loadWeaponRifle", RifleReloadEffect()},
            {"shootingWeaponGun", GunShotEffect()},
            {"shootingWeaponShotgun", ShotgunShotEffect()},
            {"shootingWeaponRifle", RifleShotEffect()}};
}

EffectRecipe ButtonEffect() {
    // `compose` is a plain function pointer, so the lambda of a recipe must capture nothing.
    // Constants from the top of the file can still be used inside, but a local variable of the
    // recipe function cannot.
    return {0.05f, kSoftPeak, [](OneShot& shot) {
                shot.Note(Thump(1.0f, 0.004f, {0.0005f, 0.012f, 0.0f, 0.01f}), 0.0f, 0.02f, 900.0f);
                shot.Note(NoiseBurst(0.3f, {0.0003f, 0.004f, 0.0f, 0.004f}), 0.0f, 0.006f, 0.0f, 0.3f);
            }};
}

EffectRecipe TickEffect() {
    return {0.06f, kSoftPeak, [](OneShot& shot) {
                // The two sines stand at 1750 and 720 Hz, a ratio of about 2.43. As this is no
                // whole number they do not fuse into one musical note, which gives the knock of
                // wood; the very short noise adds the tap.
                shot.Note(Tone(Wave::Sine, {0.0003f, 0.010f, 0.0f, 0.01f}), 0.0f, 0.02f, 1750.0f);
                shot.Note(Tone(Wave::Sine, {0.0005f, 0.018f, 0.0f, 0.012f}), 0.0f, 0.02f, 720.0f, 0.6f);
                shot.Note(NoiseBurst(0.85f, {0.0002f, 0.002f, 0.0f, 0.002f}), 0.0f, 0.003f, 0.0f, 0.25f);
            }};
}

EffectRecipe JumpEffect() {
    return {0.18f, kEffectPeak * 0.9f, [](OneShot& shot) {
                const Envelope amp{0.003f, 0.09f, 0.35f, 0.05f};
                // Nine semitones multiply the pitch by about 1.68. The glide lasts 0.11 s and the
                // note is held for 0.1 s, so the pitch is still moving when the note is let go.
                // The triangle below uses the same glide, or the two would drift apart.
                Patch blip = Glide(Wave::Pulse, 9.0f, 0.11f, amp);
                blip.pulseWidth = 0.25f;
                shot.Note(blip, 0.0f, 0.1f, MidiToHz(67));
                shot.Note(Glide(Wave::Triangle, 9.0f, 0.11f, amp), 0.0f, 0.1f, MidiToHz(67), 0.5f);
            }};
}

EffectRecipe DoubleJumpEffect() {
    return {0.26f, kEffectPeak * 0.9f, [](OneShot& shot) {
                const Envelope amp{0.002f, 0.07f, 0.4f, 0.04f};
                Patch first = Glide(Wave::Pulse, 5.0f, 0.05f, amp);
                first.pulseWidth = 0.25f;
                Patch second = Glide(Wave::Pulse, 7.0f, 0.07f, amp);
                second.pulseWidth = 0.25f;
                shot.Note(first, 0.0f, 0.055f, MidiToHz(74));
                // The first blip is held until 0.055 s, so 10 ms separate the two holds and the
                // ear counts two jumps. The second starts a fifth higher (81 against 74), and the
                // sine doubles it an octave above.
                shot.Note(second, 0.065f, 0.08f, MidiToHz(81));
                shot.Note(Glide(Wave::Sine, 7.0f, 0.07f, amp), 0.065f, 0.08f, MidiToHz(93), 0.25f);
            }};
}

EffectRecipe CoinEffect() {
    return {0.5f, kEffectPeak * 0.85f, [](OneShot& shot) {
                const Envelope first{0.001f, 0.0f, 1.0f, 0.01f};
                const Envelope second{0.001f, 0.18f, 0.0f, 0.3f};
                // Each pass plays the whole two-note chime with one wave, so the pulse's edge and
                // the sine's roundness lie on top of each other. The second note starts at 0.075
                // s, exactly where the first one's hold ends.
                for (const Wave wave : {Wave::Pulse, Wave::Sine}) {
                    const float gain = wave == Wave::Pulse ? 0.5f : 0.6f;
                    shot.Note(Tone(wave, first), 0.0f, 0.075f, MidiToHz(83), gain);    // B
                    shot.Note(Tone(wave, second), 0.075f, 0.05f, MidiToHz(88), gain);  // then E, a fourth up
                }
            }};
}

EffectRecipe GameOverEffect() {
    return {1.5f, kEffectPeak * 0.95f, [](OneShot& shot) {
                Patch lead = Tone(Wave::Pulse, {0.004f, 0.3f, 0.6f, 0.08f});
                lead.pulseWidth = 0.35f;
                // Copied from the lead once its pulse width is set, so the closing note keeps the
                // same tone and differs just in its vibrato and envelope.
                Patch last = lead;
                last.vibratoDepth = 0.012f;
                last.vibratoRate = 6.0f;
                last.vibratoDelay = 0.12f;
                last.amp = {0.004f, 0.5f, 0.5f, 0.3f};
                const Patch under = Tone(Wave::Triangle, {0.004f, 0.4f, 0.5f, 0.1f});
                const std::array<int, 3> falling = {79, 74, 70};  // G, D, B flat: down a minor chord
                for (std::size_t i = 0; i < falling.size(); ++i) {
                    // The notes start at 0, 0.16 and 0.32 s and are held for 0.13 s, which leaves
                    // a short gap between them. The closing note at 0.48 s is the next step of the
                    // same beat.
                    const float at = 0.16f * static_cast<float>(i);
                    shot.Note(lead, at, 0.13f, MidiToHz(falling[i]));
                    shot.Note(under, at, 0.13f, MidiToHz(falling[i] - 12), 0.6f);
                }
                // The phrase comes to rest on G over G, in tune: the music has stopped, so this is the end.
                shot.Note(last, 0.48f, 0.55f, MidiToHz(67));
                // The last holds end at 1.03 s, so the 1.5 s length leaves 0.47 s for the release
                // and the room to die away. A longer hold would need a longer recipe.
                shot.Note(under, 0.48f, 0.55f, MidiToHz(55), 0.6f);
                shot.Room(0.5f, 0.4f, 0.25f);
            }};
}

EffectRecipe RewardedEffect() {
    return {1.3f, kEffectPeak * 0.95f, [](OneShot& shot) {
                Patch pluck = Bell(2.0f, 2.5f, 0.08f, {0.002f, 0.25f, 0.0f, 0.25f});
                pluck.fmSustain = 0.2f;
                // The chord is copied after the pluck's sustain is raised, so both have the same
                // colour; it only rings longer.
                Patch chord = pluck;
                chord.amp = {0.003f, 0.5f, 0.0f, 0.5f};
                const Patch sparkle = Bell(3.5f, 1.5f, 0.2f, {0.001f, 0.3f, 0.0f, 0.3f});
                const std::array<int, 6> climb = {72, 76, 79, 84, 88, 91};  // C major, up two octaves
                for (std::size_t i = 0; i < climb.size(); ++i)
                    shot.Note(pluck, 0.055f * static_cast<float>(i), 0.05f, MidiToHz(climb[i]));
                // The climb's sixth note starts at 0.275 s and the chord at 0.36 s, a slightly
                // wider step that sets it apart as the arrival. It repeats the climb's top three
                // notes and adds the C above, at half gain because four notes sound at once.
                for (const int note : {84, 88, 91, 96}) shot.Note(chord, 0.36f, 0.3f, MidiToHz(note), 0.5f);
                shot.Note(sparkle, 0.36f, 0.05f, MidiToHz(96), 0.35f);
                shot.Note(sparkle, 0.42f, 0.05f, MidiToHz(100), 0.3f);
                shot.Room(0.6f, 0.3f, 0.3f);
            }};
}

EffectRecipe UnlockEffect() {
    return {1.6f, kEffectPeak * 0.95f, [](OneShot& shot) {
                // 31 semitones are a factor of about 6 in pitch. The glide takes 0.7 s, the same
                // as the note's hold, so the sweep moves for as long as it is held.
                Patch sweep = Glide(Wave::Saw, 31.0f, 0.7f, {0.25f, 0.3f, 0.6f, 0.35f});
                sweep.detuneCents = 12.0f;
                Patch air = NoiseBurst(0.6f, {0.5f, 1.0f, 1.0f, 0.3f});
                const Patch ping = Bell(3.01f, 1.2f, 0.05f, {0.001f, 0.08f, 0.0f, 0.1f});
                const Patch ding = Bell(3.01f, 1.0f, 0.15f, {0.002f, 0.4f, 0.0f, 0.5f});
                shot.Note(sweep, 0.0f, 0.7f, 220.0f, 0.45f);
                shot.Note(air, 0.0f, 0.6f, 0.0f, 0.15f);
                // Sparkles up two octaves of a major pentatonic scale, a little uneven in time so they
                // glitter, and no higher than the ding they climb to.
                const std::array<int, 5> pentatonic = {0, 2, 4, 7, 9};
                for (int i = 0; i < 16; ++i) {
                    // Notes come in groups of six: the five steps of the scale, then the octave.
                    // The second remainder wraps the sixth index back to 0 and the last term adds
                    // its 12. So i = 4 gives 72 + 9 = 81, i = 5 gives 72 + 0 + 12 = 84, and i = 6
                    // opens the next group on 84.
                    const int note = 72 + 12 * (i / 6) + pentatonic[i % 6 % 5] + (i % 6 == 5 ? 12 : 0);
                    // The offset depends on a fixed seed and the index alone, so the glitter is
                    // the same in each render, whole or in slices.
                    const float jitter = 0.02f * synth::NoiseAt(41, i);
                    shot.Note(ping, 0.05f + 0.048f * static_cast<float>(i) + jitter, 0.02f, MidiToHz(note),
                              0.35f);
                }
                // C, G and C are stacked from the top down with falling gain, so the highest note
                // leads and the lower two fill in.
                shot.Note(ding, 0.75f, 0.2f, MidiToHz(96), 0.5f);
                shot.Note(ding, 0.75f, 0.2f, MidiToHz(91), 0.35f);
                shot.Note(ding, 0.75f, 0.2f, MidiToHz(84), 0.3f);
                shot.Echo(0.09f, 0.4f, 0.25f);
                shot.Room(0.7f, 0.3f, 0.35f);
            }};
}

EffectRecipe TurnEffect() {
    // Air rushing past: a soft hiss that swells and fades, over a tuned noise that rises as the runner
    // swings round.
    return {0.2f, kSoftPeak, [](OneShot& shot) {
                // One envelope serves both layers, so the hiss and the tuned noise swell and fade
                // as a single gust.
                const Envelope amp{0.03f, 0.05f, 0.0f, 0.07f};
                Patch rush = Glide(Wave::SteppedNoise, 10.0f, 0.09f, amp);
                shot.Note(rush, 0.0f, 0.08f, 2500.0f, 0.35f);
                shot.Note(NoiseBurst(0.2f, amp), 0.0f, 0.08f, 0.0f, 0.6f);
            }};
}

// The ticks of the countdown: the same soft beep for 3, 2 and 1, then "go" an octave up, louder and
// longer, with a chord and a thump under it, so the count rises to its accent.
EffectRecipe CountdownEffect() {
    return {0.2f, kSoftPeak, [](OneShot& shot) {
                Patch beep = Bell(2.0f, 0.6f, 0.04f, {0.003f, 0.035f, 0.1f, 0.05f});
                beep.fmSustain = 0.3f;
                // Note 81 is an A at 880 Hz. `CountdownGoEffect` takes its octave from this note,
                // so the two have to be retuned together.
                shot.Note(beep, 0.0f, 0.09f, MidiToHz(81));
            }};
}

EffectRecipe CountdownGoEffect() {
    return {0.55f, kEffectPeak, [](OneShot& shot) {
                Patch beep = Bell(2.0f, 1.2f, 0.06f, {0.003f, 0.25f, 0.3f, 0.2f});
                beep.fmSustain = 0.25f;
                // The lead is 93, an octave over the countdown's 81. That 81 returns below with
                // 88, a fifth above it, and the thump on 57 lies two octaves under it, so the
                // accent stays in the key of the ticks.
                shot.Note(beep, 0.0f, 0.25f, MidiToHz(93));
                shot.Note(beep, 0.0f, 0.25f, MidiToHz(88), 0.45f);
                shot.Note(beep, 0.0f, 0.25f, MidiToHz(81), 0.45f);
                shot.Note(Thump(1.5f, 0.02f, {0.001f, 0.06f, 0.0f, 0.05f}), 0.0f, 0.05f, MidiToHz(57), 0.5f);
            }};
}

EffectRecipe BackgroundPad() {
    return {1.0f, 0.15f, [](OneShot& shot) {
                Patch pad = Tone(Wave::Triangle, {0.3f, 1.0f, 1.0f, 0.4f});
                pad.detuneCents = 8.0f;
                // A plain C major triad; the low peak of 0.15 is what makes the pad quiet.
                for (const int note : {60, 64, 67}) shot.Note(pad, 0.0f, 0.6f, MidiToHz(note));
            }};
}

EffectRecipe GunReloadEffect() {
    return {0.3f, kEffectPeak * 0.85f, [](OneShot& shot) {
                Click(shot, 0.0f, 2400.0f, 1.0f);
                // The clack starts 0.13 s after the click, far enough apart to be heard as two
                // separate movements.
                Clack(shot, 0.13f, 180.0f, 1700.0f, 0.6f);
            }};
}

EffectRecipe RifleReloadEffect() {
    return {0.42f, kEffectPeak * 0.85f, [](OneShot& shot) {
                Patch slide = Glide(Wave::SteppedNoise, 12.0f, 0.12f, {0.02f, 0.2f, 1.0f, 0.03f});
                Click(shot, 0.0f, 2800.0f, 1.0f);
                // The slide is held from 0.05 to 0.15 s, between the click that opens the bolt and
                // the clack at 0.24 s that closes it.
                shot.Note(slide, 0.05f, 0.1f, 2500.0f, 0.25f);
                Clack(shot, 0.24f, 150.0f, 1500.0f, 0.55f);
            }};
}

EffectRecipe ShotgunReloadEffect() {
    return {0.4f, kEffectPeak * 0.85f, [](OneShot& shot) {
                const Patch rasp = Glide(Wave::SteppedNoise, -5.0f, 0.05f, {0.002f, 0.04f, 0.0f, 0.02f});
                Clack(shot, 0.0f, 110.0f, 900.0f, 0.45f);
                shot.Note(rasp, 0.0f, 0.05f, 1200.0f, 0.3f);
                // The second stroke is tuned higher than the first (thump 140 against 110 Hz, ping
                // 1200 against 900), and its rasp goes up too. With equal pitches the pump would
                // sound like one noise repeated.
                Clack(shot, 0.17f, 140.0f, 1200.0f, 0.6f);
                shot.Note(rasp, 0.17f, 0.04f, 1600.0f, 0.25f);
            }};
}

EffectRecipe GunShotEffect() {
    return {0.3f, kEffectPeak, [](OneShot& shot) {
                // Two octaves down are a quarter of the pitch. The fall takes 0.08 s, longer than
                // the 0.05 s hold, and the low gain keeps the zap a colour on top of the shot.
                Patch zap = Glide(Wave::Pulse, -24.0f, 0.08f, {0.001f, 0.04f, 0.0f, 0.04f});
                shot.Note(Crunch(4.0f, 0.03f, {0.0005f, 0.06f, 0.0f, 0.08f}), 0.0f, 0.06f, 900.0f, 0.8f);
                Body(shot, Thump(2.5f, 0.02f, {0.0005f, 0.05f, 0.0f, 0.06f}), 0.0f, 0.05f, 160.0f, 0.8f);
                shot.Note(zap, 0.0f, 0.05f, 1400.0f, 0.25f);
                shot.Room(0.3f, 0.5f, 0.15f);
            }};
}

EffectRecipe RifleShotEffect() {
    return {0.35f, kEffectPeak, [](OneShot& shot) {
                // This bright burst gives the rifle its crack. The shotgun's noise has a
                // brightness of 0.3 against 0.8 here, and its crunch sits at 600 Hz against 1500,
                // so the two weapons stay easy to tell apart.
                shot.Note(NoiseBurst(0.8f, {0.0003f, 0.03f, 0.0f, 0.1f}), 0.0f, 0.03f, 0.0f, 0.9f);
                shot.Note(Crunch(3.0f, 0.05f, {0.0005f, 0.1f, 0.0f, 0.12f}), 0.0f, 0.08f, 1500.0f, 0.6f);
                Body(shot, Thump(3.0f, 0.02f, {0.0005f, 0.08f, 0.0f, 0.08f}), 0.0f, 0.06f, 120.0f, 0.7f);
                shot.Echo(0.07f, 0.3f, 0.3f);
            }};
}

EffectRecipe ShotgunShotEffect() {
    return {0.45f, kEffectPeak, [](OneShot& shot) {
                shot.Note(Crunch(3.0f, 0.05f, {0.0005f, 0.12f, 0.0f, 0.15f}), 0.0f, 0.1f, 600.0f, 0.9f);
                shot.Note(NoiseBurst(0.3f, {0.0005f, 0.15f, 0.0f, 0.15f}), 0.0f, 0.08f, 0.0f, 0.6f);
                // The lowest body of the three shots, with partials at 90, 180 and 270 Hz. It is
                // also the loudest, at full gain, and is held for 0.1 s to give the blast its
                // weight.
                Body(shot, Thump(2.0f, 0.04f, {0.001f, 0.12f, 0.0f, 0.1f}), 0.0f, 0.1f, 90.0f, 1.0f);
                shot.Room(0.4f, 0.5f, 0.2f);
            }};
}

}  // namespace vorla

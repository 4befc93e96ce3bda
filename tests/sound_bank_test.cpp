// SPDX-License-Identifier: MIT
// The game's sounds: every clip exists and is sane; the music loops without a seam, sits under the
// effects and renders the same in pieces as whole.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "audio/music_tracks.h"
#include "audio/sound_bank.h"
#include "audio/sound_effects.h"
#include "audio/sound_manager.h"
#include "audio/synth/sequencer.h"

namespace vorla {
namespace {

std::vector<float> RenderWhole(const AudioClip& clip) {
    std::vector<float> samples(static_cast<std::size_t>(clip.frameCount() * clip.channels()));
    clip.Render(0, samples);
    return samples;
}

float Peak(const std::vector<float>& samples) {
    float peak = 0.0f;
    for (const float s : samples) peak = std::max(peak, std::fabs(s));
    return peak;
}

struct Named {
    const char* name;
    AudioClipPtr clip;
};

std::vector<Named> Effects(const SoundBank& bank) {
    return {{"background", bank.background},
            {"button", bank.button},
            {"jump", bank.jump},
            {"doubleJump", bank.doubleJump},
            {"coin", bank.coin},
            {"gameOver", bank.gameOver},
            {"tick", bank.tick},
            {"rewarded", bank.rewarded},
            {"unlock", bank.unlock},
            {"turn", bank.turn},
            {"countdown", bank.countdown},
            {"countdownGo", bank.countdownGo},
            {"loadWeaponGun", bank.loadWeaponGun},
            {"loadWeaponShotgun", bank.loadWeaponShotgun},
            {"loadWeaponRifle", bank.loadWeaponRifle},
            {"shootingWeaponGun", bank.shootingWeaponGun},
            {"shootingWeaponShotgun", bank.shootingWeaponShotgun},
            {"shootingWeaponRifle", bank.shootingWeaponRifle}};
}

bool SaneRate(const AudioClip& clip) { return clip.sampleRate() == 44100 || clip.sampleRate() == 48000; }

// Short, mono, finite, audible, within full scale, and starting and ending at rest (no click).
TEST(SoundBank, EveryEffectIsAShortCleanMonoClip) {
    for (const auto& [name, clip] : Effects(SoundBank::Get())) {
        SCOPED_TRACE(name);
        ASSERT_TRUE(clip);
        EXPECT_TRUE(SaneRate(*clip));
        EXPECT_EQ(clip->channels(), 1);
        EXPECT_GE(clip->length(), 0.03f);
        EXPECT_LE(clip->length(), 2.0f);
        const std::vector<float> samples = RenderWhole(*clip);
        EXPECT_TRUE(std::all_of(samples.begin(), samples.end(), [](float s) { return std::isfinite(s); }));
        const float peak = Peak(samples);
        EXPECT_LE(peak, 0.891f) << "over -1 dBFS";
        EXPECT_GE(peak, 0.1f);
        EXPECT_LT(std::fabs(samples.front()), 0.01f);
        EXPECT_LT(std::fabs(samples.back()), 0.01f);
    }
}

// The sample step across the join, against the typical (median) step within 10 ms either side of it,
// in the worse channel. A tail cut off at the end shows as a step several times the typical one.
float SeamStepRatio(const std::vector<float>& stereo, int sampleRate) {
    const std::size_t frames = stereo.size() / 2;
    const std::size_t side = static_cast<std::size_t>(sampleRate / 100);
    float worst = 0.0f;
    for (std::size_t c = 0; c < 2; ++c) {
        const auto at = [&](std::size_t i) { return stereo[2 * ((frames - side + i) % frames) + c]; };
        std::vector<float> steps;
        for (std::size_t i = 1; i < 2 * side; ++i)
            if (i != side) steps.push_back(std::fabs(at(i) - at(i - 1)));
        std::nth_element(steps.begin(), steps.begin() + static_cast<std::ptrdiff_t>(steps.size() / 2),
                         steps.end());
        const float typical = std::max(steps[steps.size() / 2], 1e-6f);
        worst = std::max(worst, std::fabs(at(side) - at(side - 1)) / typical);
    }
    return worst;
}

std::shared_ptr<const synth::Track> Loop(int index) {
    switch (index) {
        case 0:
            return SunnySprintTrack();
        case 1:
            return LagoonGrooveTrack();
        default:
            return NeonDriveTrack();
    }
}

// One case per track, so that the long renders run side by side under ctest -j.
class MusicTrack : public testing::TestWithParam<int> {
protected:
    const AudioClip& clip() const { return *SoundBank::Get().music.at(static_cast<std::size_t>(GetParam())); }
};

TEST_P(MusicTrack, LoopsAMinuteOrMoreSeamlesslyUnderTheEffects) {
    const AudioClip& track = clip();
    SCOPED_TRACE(track.name());
    EXPECT_TRUE(SaneRate(track));
    EXPECT_EQ(track.channels(), 2);
    EXPECT_GE(track.length(), 60.0f);
    // The clip is exactly one turn of its loop: a frame more or less would leave a seam.
    EXPECT_EQ(track.frameCount(), Loop(GetParam())->loopFrames());
    const std::vector<float> samples = RenderWhole(track);
    EXPECT_TRUE(std::all_of(samples.begin(), samples.end(), [](float s) { return std::isfinite(s); }));
    const float peak = Peak(samples);
    // About -6 dBFS at most, and well clear of the quietest effect at full volume.
    EXPECT_LE(peak, 0.5f);
    EXPECT_GE(peak, 0.3f);
    for (const auto& [name, effect] : Effects(SoundBank::Get())) {
        if (std::string(name) != "background") {
            EXPECT_LT(peak, Peak(RenderWhole(*effect))) << name;
        }
    }
    EXPECT_LE(SeamStepRatio(samples, track.sampleRate()), 2.0f);
    // Wide, yet nothing lost when a phone sums the two sides: the correlation of the channels well
    // under 1, and the mono sum as loud as the stereo within 1.5 dB.
    double ll = 0, rr = 0, lr = 0;
    for (std::size_t i = 0; i + 1 < samples.size(); i += 2) {
        const double l = samples[i], r = samples[i + 1];
        ll += l * l, rr += r * r, lr += l * r;
    }
    EXPECT_LE(lr / std::sqrt(ll * rr), 0.92);
    const double mono = (ll + rr + 2 * lr) / 4, stereo = (ll + rr) / 2;
    EXPECT_GE(10 * std::log10(mono / stereo), -1.5);
}

// A backend may render in any pieces; each piece must match the same frames of a whole render.
TEST_P(MusicTrack, RendersTheSameInPiecesAsWhole) {
    const AudioClip& track = clip();
    constexpr std::int64_t kFrames = 20000;
    for (const std::int64_t start : {std::int64_t{0}, track.frameCount() / 2, track.frameCount() - kFrames}) {
        std::vector<float> whole(2 * kFrames);
        track.Render(start, whole);
        std::vector<float> pieces(whole.size());
        std::int64_t done = 0;
        for (const int size : {1, 37, 256, 257, 1000, 4096}) {
            track.Render(start + done, std::span<float>(pieces).subspan(2 * done, 2 * size));
            done += size;
        }
        track.Render(start + done, std::span<float>(pieces).subspan(2 * done));
        EXPECT_EQ(pieces, whole) << track.name() << " from frame " << start;
    }
}

INSTANTIATE_TEST_SUITE_P(SoundBank, MusicTrack, testing::Values(0, 1, 2));

// A note still ringing at the end of the loop carries on at its start, so the loop has no seam.
TEST(SoundBank, ALoopWrapsTheTailOfItsLastNoteAroundToItsStart) {
    synth::Sequencer seq(44100, 4410, 16);
    synth::Patch pad;
    pad.amp = {0.01f, 1.0f, 1.0f, 0.5f};
    seq.Note(seq.AddPatch(pad), 15, 4, 69, 0.5f);  // the last step, held past the end
    const synth::Track track = seq.Build(1, {}, 1.0f, 1.0f);
    const std::int64_t loop = track.loopFrames();
    std::vector<float> across(2 * 2000);
    track.Render(loop - 1000, across);
    std::vector<float> start(2 * 1000);
    track.Render(0, start);
    EXPECT_GT(Peak(start), 0.1f);
    EXPECT_TRUE(std::equal(start.begin(), start.end(), across.begin() + 2000));
}

// The tune and its chords are in C major, so each chord's scale is the white keys: a note off them is a
// wrong note. Most notes should also be notes of the chord itself, so the voice moves with the harmony.
TEST(SoundBank, SunnySecondVoiceKeepsToEachBarsChordScale) {
    constexpr std::array<bool, 12> kWhite = {true,  false, true,  false, true,  true,
                                             false, true,  false, true,  false, true};
    const std::vector<HarmonyBar> bars = SunnySprintSecondVoice();
    ASSERT_EQ(bars.size(), 8u);
    std::size_t notes = 0, inChord = 0;
    for (std::size_t b = 0; b < bars.size(); ++b) {
        for (const int pitch : bars[b].pitches) {
            EXPECT_TRUE(kWhite[static_cast<std::size_t>(pitch % 12)]) << "bar " << b << ", MIDI " << pitch;
            const auto& tones = bars[b].chordTones;
            inChord += std::find(tones.begin(), tones.end(), pitch % 12) != tones.end();
            ++notes;
        }
    }
    ASSERT_GT(notes, 40u);
    EXPECT_GE(4 * inChord, 3 * notes) << inChord << " of " << notes << " notes in the chord";
}

// Rendered ahead a slice at a time, an effect is sample for sample the one rendered whole: its notes,
// its room and its echo carry over from slice to slice. The richest take many slices.
TEST(SoundBank, EffectsRenderedAheadInSlicesAreTheWholeRender) {
    const SoundBank bank = SoundBank::Build();
    int most = 0;
    for (const NamedEffect& effect : EveryEffect()) {
        SCOPED_TRACE(effect.name);
        const auto named = Effects(bank);
        const auto it = std::find_if(named.begin(), named.end(),
                                     [&](const Named& n) { return std::string(n.name) == effect.name; });
        ASSERT_NE(it, named.end());
        int slices = 1;
        while (!it->clip->PrepareSlice(777)) ++slices;
        most = std::max(most, slices);
        EXPECT_TRUE(it->clip->PrepareSlice(777));
        EXPECT_EQ(RenderWhole(*it->clip), RenderEffect(effect.recipe));
    }
    EXPECT_GT(most, 50);
}

// What a backend renders ahead is every effect that plays; only the background pad never does.
TEST(SoundBank, EffectsToRenderAheadAreEveryEffectThatPlays) {
    const SoundBank& bank = SoundBank::Get();
    std::vector<AudioClipPtr> played;
    for (const auto& [name, clip] : Effects(bank))
        if (clip != bank.background) played.push_back(clip);
    EXPECT_EQ(bank.Effects(), played);
}

TEST(SoundBank, AuthorSoundsGivesEverySoundOfTheManagerAClip) {
    SoundManager manager;
    AuthorSounds(manager);
    const SoundBank& bank = SoundBank::Get();
    for (const SoundManager::Sound* sound :
         {&manager.background, &manager.button, &manager.jump, &manager.doubleJump, &manager.coin,
          &manager.gameOver, &manager.tick, &manager.rewarded, &manager.unlock, &manager.turn,
          &manager.countdown, &manager.countdownGo}) {
        SCOPED_TRACE(sound->name);
        ASSERT_TRUE(sound->clip);
        EXPECT_EQ(sound->clip->name(), sound->name);
    }
    ASSERT_GE(bank.music.size(), 3u);
    ASSERT_EQ(manager.musicGame.size(), bank.music.size());
    for (std::size_t i = 0; i < bank.music.size(); ++i) {
        EXPECT_EQ(manager.musicGame[i].clip, bank.music[i]);
        EXPECT_EQ(std::string(manager.musicGame[i].name), "musicGame[" + std::to_string(i) + "]");
    }
}

// For listening: `sound_bank_test --gtest_also_run_disabled_tests --gtest_filter=*WriteEveryClip`
// writes every clip as a float WAV file into $VORLA_SOUND_DIR.
void WriteWav(const std::string& path, const AudioClip& clip) {
    const std::vector<float> samples = RenderWhole(clip);
    const auto bytes = static_cast<std::uint32_t>(samples.size() * sizeof(float));
    const auto channels = static_cast<std::uint16_t>(clip.channels());
    const auto rate = static_cast<std::uint32_t>(clip.sampleRate());
    const std::uint32_t byteRate = rate * channels * 4;
    const std::uint16_t align = channels * 4, bits = 32, format = 3;
    const std::uint32_t fmtSize = 16, riffSize = 36 + bytes;
    std::ofstream out(path, std::ios::binary);
    const auto put = [&out](const void* p, std::size_t n) {
        out.write(static_cast<const char*>(p), static_cast<std::streamsize>(n));
    };
    put("RIFF", 4), put(&riffSize, 4), put("WAVEfmt ", 8), put(&fmtSize, 4), put(&format, 2),
        put(&channels, 2);
    put(&rate, 4), put(&byteRate, 4), put(&align, 2), put(&bits, 2), put("data", 4), put(&bytes, 4);
    put(samples.data(), bytes);
}

TEST(SoundBank, DISABLED_WriteEveryClip) {
    const char* dir = std::getenv("VORLA_SOUND_DIR");
    ASSERT_TRUE(dir) << "set VORLA_SOUND_DIR";
    const SoundBank& bank = SoundBank::Get();
    for (const auto& [name, clip] : Effects(bank)) WriteWav(std::string(dir) + "/" + name + ".wav", *clip);
    for (const AudioClipPtr& track : bank.music)
        WriteWav(std::string(dir) + "/" + track->name() + ".wav", *track);
}

}  // namespace
}  // namespace vorla

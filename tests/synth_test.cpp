// SPDX-License-Identifier: MIT
// The synthesiser's voices as a listener would judge them: nothing folds back from above half the
// sample rate, so a voice rendered at the game's rate sounds as it does rendered eight times finer.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdio>
#include <string>
#include <vector>

#include "audio/music_tracks.h"
#include "audio/sound_bank.h"
#include "audio/sound_effects.h"
#include "audio/synth/band_limited.h"
#include "audio/synth/voice.h"

namespace vorla {
namespace {

using synth::PatchNote;

// Measures how far a voice rendered at the game's rate strays from the same voice rendered eight
// times finer and filtered down. EveryVoice collects the notes, PlainAndFine makes both renders
// through Render and Decimator, and AliasDb turns their difference into one figure that the first
// test holds to a limit. The second test checks nothing: it prints tables of loudness, brightness
// and aliasing, built on Spectrum. The two renders are subtracted sample by sample, so they must
// stay aligned in time.
constexpr int kRate = 44100;
constexpr int kOver = 8;

// `frames` counts samples at `rate`, so the finer render needs eight times as many for the same
// stretch of time. AddTo mixes into the buffer, which therefore starts at zero. The last
// constructor argument is fixed, so both renders of a note get the same one.
std::vector<float> Render(const PatchNote& n, int rate, std::int64_t frames) {
    const synth::Voice voice(n.patch, n.frequency, n.hold, rate, 5u);
    std::vector<float> out(static_cast<std::size_t>(frames), 0.0f);
    voice.AddTo(0, static_cast<int>(frames), 1.0f, out.data());
    return out;
}

// Kaiser-windowed sinc low-pass at the oversampled rate: flat to 19 kHz, 90 dB down from 22.05 kHz.
// Its delay is a whole number of output samples, so the decimated render lines up with the plain one.
class Decimator {
public:
    // 8 * 42 = 336 fine samples on either side of the centre, so the filter has 673 taps.
    static constexpr int kHalf = kOver * 42;

    Decimator() : taps_(2 * kHalf + 1) {
        constexpr double kPi = 3.14159265358979323846, kBeta = 9.0, kCutoff = 20500.0 / (kOver * kRate);
        // Power series of the Bessel function I0, each term made from the one before by the factor
        // (x / 2k) squared. The largest argument is kBeta = 9; by the last step the factor is
        // about 0.024, so the terms left out no longer matter.
        const auto i0 = [](double x) {
            double sum = 1.0, term = 1.0;
            for (int k = 1; k < 30; ++k) sum += (term *= (x / (2 * k)) * (x / (2 * k)));
            return sum;
        };
        for (int t = -kHalf; t <= kHalf; ++t) {
            const double r = static_cast<double>(t) / kHalf;
            // At t = 0 the quotient would be 0 / 0; its limit is 2 * kCutoff. The cutoff is in
            // cycles per fine sample: 20500 / 352800, about 0.058.
            const double sinc = t == 0 ? 2 * kCutoff : std::sin(2 * kPi * kCutoff * t) / (kPi * t);
            taps_[static_cast<std::size_t>(t + kHalf)] = sinc * i0(kBeta * std::sqrt(1 - r * r)) / i0(kBeta);
        }
    }

    // Output m is input kOver * m, filtered; the input must reach kHalf samples past the last one.
    std::vector<float> operator()(const std::vector<float>& fine, std::size_t outputs) const {
        std::vector<float> coarse(outputs);
        for (std::size_t m = 0; m < outputs; ++m) {
            double sum = 0;
            for (int t = -kHalf; t <= kHalf; ++t) {
                // Signed, because for the first outputs the filter reaches back before the start:
                // output 0 wants inputs -336 to 336. Inputs outside the render count as silence.
                const auto at = static_cast<std::ptrdiff_t>(kOver * m) - t;
                if (at >= 0 && at < static_cast<std::ptrdiff_t>(fine.size()))
                    sum += taps_[static_cast<std::size_t>(t + kHalf)] * fine[static_cast<std::size_t>(at)];
            }
            coarse[m] = static_cast<float>(sum);
        }
        return coarse;
    }

private:
    std::vector<double> taps_;
};

struct Renders {
    std::vector<float> plain, fine;  // at the game's rate, and eight times finer brought down to it
};

// The note's first `seconds`: its brightest part.
Renders PlainAndFine(const PatchNote& note, double seconds) {
    static const Decimator decimate;
    const auto frames = static_cast<std::int64_t>(seconds * kRate);
    std::vector<float> plain = Render(note, kRate, frames);
    // The extra kHalf samples feed the filter at the end. For 0.06 s there are 2646 outputs and 8
    // * 2646 + 336 = 21504 fine samples; the last output, 2645, is centred on 21160 and reads up
    // to 21496. Without them the last outputs would lose part of their sum and show up as
    // aliasing.
    std::vector<float> fine =
        decimate(Render(note, kOver * kRate, kOver * frames + Decimator::kHalf), plain.size());
    return {std::move(plain), std::move(fine)};
}

// The energy of the difference between the plain and the oversampled render, against the latter's, in dB.
double AliasDb(const PatchNote& note, double seconds) {
    const auto [plain, fine] = PlainAndFine(note, seconds);
    double error = 0, signal = 0;
    for (std::size_t i = 0; i < plain.size(); ++i) {
        error += (plain[i] - fine[i]) * (plain[i] - fine[i]);
        signal += fine[i] * fine[i];
    }
    // These are energies, so the factor is 10: -60 dB means the difference holds a millionth of
    // the signal's energy. The floor of 1e-30 keeps two equal renders from taking the logarithm of
    // zero, and a silent fine render gives -300 instead of a division by zero.
    return signal > 0 ? 10 * std::log10(std::max(error, 1e-30) / signal) : -300;
}

struct Named {
    std::string name;
    PatchNote note;
};

std::vector<Named> EveryVoice() {
    std::vector<Named> voices;
    for (const NamedEffect& effect : EveryEffect()) {
        int i = 0;
        for (const PatchNote& n : EffectNotes(effect.recipe))
            voices.push_back({std::string(effect.name) + " note " + std::to_string(i++), n});
    }
    // Names and tracks are matched by position, and the loop below has its own count of 3; a new
    // track needs a change in all three places.
    const char* names[] = {"Sunny Sprint", "Lagoon Groove", "Neon Drive"};
    const std::shared_ptr<const synth::Track> tracks[] = {SunnySprintTrack(), LagoonGrooveTrack(),
                                                          NeonDriveTrack()};
    for (int t = 0; t < 3; ++t) {
        int i = 0;
        for (const PatchNote& n : tracks[t]->HighestNotes())
            voices.push_back({std::string(names[t]) + " instrument " + std::to_string(i++), n});
    }
    return voices;
}

// White noise is made sample by sample at the rate it plays: it has no finer version to fold from.
TEST(BandLimit, EveryVoiceAtItsHighestNoteSoundsAsItsEightTimesOversampledRender) {
    for (const Named& v : EveryVoice()) {
        if (v.note.patch.wave == synth::Wave::Noise) continue;
        EXPECT_LE(AliasDb(v.note, 0.06), -60.0) << v.name << " at " << v.note.frequency << " Hz";
    }
}

// ---- Measurements for listening notes: `synth_test --gtest_also_run_disabled_tests
// --gtest_filter=*PrintMeasurements` prints a table of every clip and loop.

// Power spectrum averaged over Hann-windowed stretches of 4096 samples (Welch's method), bin k at
// k * rate / 4096.
std::vector<double> Spectrum(const std::vector<float>& x) {
    constexpr std::size_t kN = 4096;
    std::vector<double> power(kN / 2, 0.0);
    const std::size_t hop = kN / 2;
    std::size_t count = 0;
    // The first stretch is taken however short the input, padded with zeros; later ones must fit
    // whole. 10000 samples give stretches at 0, 2048 and 4096, since one at 6144 would end at
    // 10240. A 0.06 s voice, 2646 samples, gives one padded stretch.
    for (std::size_t start = 0; start == 0 || start + kN <= x.size(); start += hop) {
        std::vector<std::complex<double>> a(kN);
        for (std::size_t i = 0; i < kN; ++i) {
            const double w = 0.5 - 0.5 * std::cos(2 * 3.14159265358979 * i / kN);
            a[i] = start + i < x.size() ? w * x[start + i] : 0.0;
        }
        // Iterative radix-2 FFT (Cooley-Tukey, bit-reversed order first).
        for (std::size_t i = 1, j = 0; i < kN; ++i) {
            // j counts along with i but with its bits mirrored, so the carry runs from the top bit
            // down: i = 1, 2, 3 gives j = 2048, 1024, 3072. Swapping only when i < j exchanges
            // each pair once; a second swap would undo the first.
            std::size_t bit = kN >> 1;
            for (; j & bit; bit >>= 1) j ^= bit;
            j ^= bit;
            if (i < j) std::swap(a[i], a[j]);
        }
        // Joins transforms of length len / 2 into ones of length len, so kN must be a power of
        // two. The factor w starts again at 1 for each block, which keeps rounding errors from
        // piling up across blocks.
        for (std::size_t len = 2; len <= kN; len <<= 1) {
            const std::complex<double> step = std::polar(1.0, -2 * 3.14159265358979 / len);
            for (std::size_t i = 0; i < kN; i += len) {
                std::complex<double> w = 1.0;
                for (std::size_t k = 0; k < len / 2; ++k, w *= step) {
                    const std::complex<double> u = a[i + k], v = a[i + k + len / 2] * w;
                    a[i + k] = u + v;
                    a[i + k + len / 2] = u - v;
                }
            }
        }
        // The input is real, so the upper half of the bins would mirror the lower one.
        for (std::size_t k = 0; k < kN / 2; ++k) power[k] += std::norm(a[k]);
        ++count;
        if (x.size() < kN) break;
    }
    for (double& p : power) p /= static_cast<double>(count);
    return power;
}

double Db(double ratio) { return 10 * std::log10(std::max(ratio, 1e-30)); }

// The mean frequency weighted by power, or 0 for silence. The 4096 must match kN in Spectrum: at
// 44100 Hz one bin is about 10.8 Hz wide.
double Centroid(const std::vector<double>& power, int rate) {
    double weighted = 0, total = 0;
    for (std::size_t k = 0; k < power.size(); ++k) {
        weighted += power[k] * k * rate / 4096.0;
        total += power[k];
    }
    return total > 0 ? weighted / total : 0;
}

// The loudest line of the difference against the loudest line of the oversampled render, in dB.
double AliasLineDb(const PatchNote& note, double seconds) {
    const auto [plain, fine] = PlainAndFine(note, seconds);
    std::vector<float> error(plain.size());
    for (std::size_t i = 0; i < plain.size(); ++i) error[i] = plain[i] - fine[i];
    // Both inputs have the same length and go through the same window, so the window's scaling
    // cancels in the ratio.
    const std::vector<double> e = Spectrum(error), f = Spectrum(fine);
    return Db(*std::max_element(e.begin(), e.end()) / *std::max_element(f.begin(), f.end()));
}

std::vector<float> Whole(const AudioClip& clip) {
    std::vector<float> samples(static_cast<std::size_t>(clip.frameCount() * clip.channels()));
    clip.Render(0, samples);
    return samples;
}

TEST(BandLimit, DISABLED_PrintMeasurements) {
    std::printf(
        "| Clip | Peak dBFS | Loudness dBFS (RMS, loudest 100 ms) | Brightness centre Hz | Below 200 Hz "
        "| Worst alias below peak dB |\n|---|---|---|---|---|---|\n");
    const SoundBank& bank = SoundBank::Get();
    for (const NamedEffect& effect : EveryEffect()) {
        // Found by name in the list below and dereferenced right after, so an effect added to
        // EveryEffect needs its clip in this list as well.
        AudioClipPtr clip;
        for (const AudioClipPtr* c :
             {&bank.background, &bank.button, &bank.jump, &bank.doubleJump, &bank.coin, &bank.gameOver,
              &bank.tick, &bank.rewarded, &bank.unlock, &bank.turn, &bank.countdown, &bank.countdownGo,
              &bank.loadWeaponGun, &bank.loadWeaponShotgun, &bank.loadWeaponRifle, &bank.shootingWeaponGun,
              &bank.shootingWeaponShotgun, &bank.shootingWeaponRifle})
            if ((*c)->name() == effect.name) clip = *c;
        const std::vector<float> x = Whole(*clip);
        float peak = 0;
        for (const float v : x) peak = std::max(peak, std::fabs(v));
        const std::size_t window = std::min<std::size_t>(x.size(), kRate / 10);
        double loudest = 0, sum = 0;
        // A running sum of squares: each new sample comes in and the one 4410 back drops out, so
        // the loudest 100 ms are found in one pass. A mean is taken only once the window is full;
        // a clip shorter than that is its own window.
        for (std::size_t i = 0; i < x.size(); ++i) {
            sum += x[i] * x[i];
            if (i >= window) sum -= x[i - window] * x[i - window];
            if (i + 1 >= window) loudest = std::max(loudest, sum / window);
        }
        const std::vector<double> power = Spectrum(x);
        double low = 0, total = 0;
        for (std::size_t k = 0; k < power.size(); ++k) {
            total += power[k];
            if (k * kRate / 4096.0 < 200) low += power[k];
        }
        // Stays at -300 for an effect made of noise alone, which has no alias to measure.
        double alias = -300;
        for (const PatchNote& n : EffectNotes(effect.recipe))
            if (n.patch.wave != synth::Wave::Noise) alias = std::max(alias, AliasLineDb(n, 0.06));
        std::printf("| %s | %.1f | %.1f | %.0f | %.0f %% | %.0f |\n", effect.name, Db(peak * peak),
                    Db(loudest), Centroid(power, kRate), 100 * low / total, alias);
    }
    std::printf(
        "\n| Track | Loudness dBFS (RMS) | Brightness centre Hz | 2-8 kHz vs all dB | Seam step "
        "| L/R correlation |\n|---|---|---|---|---|---|\n");
    for (const AudioClipPtr& track : bank.music) {
        const std::vector<float> x = Whole(*track);
        const std::size_t frames = x.size() / 2;
        std::vector<float> mono(frames);
        // Samples come in left and right pairs. The products give the correlation printed last: 1
        // for equal channels, -1 when one is the other turned over.
        double ll = 0, rr = 0, lr = 0, sum = 0;
        for (std::size_t i = 0; i < frames; ++i) {
            const double l = x[2 * i], r = x[2 * i + 1];
            ll += l * l, rr += r * r, lr += l * r, sum += l * l + r * r;
            mono[i] = static_cast<float>(0.5 * (l + r));
        }
        const std::vector<double> power = Spectrum(mono);
        double mid = 0, total = 0;
        for (std::size_t k = 0; k < power.size(); ++k) {
            total += power[k];
            const double hz = k * kRate / 4096.0;
            if (hz >= 2000 && hz < 8000) mid += power[k];
        }
        float seam = 0;
        // The jump from the last frame to the first, which a loop makes each time it wraps; the
        // larger of the two channels counts.
        for (std::size_t c = 0; c < 2; ++c) seam = std::max(seam, std::fabs(x[c] - x[2 * (frames - 1) + c]));
        std::printf("| %s | %.1f | %.0f | %.1f | %.4f | %.2f |\n", track->name().c_str(),
                    Db(sum / (2.0 * frames)), Centroid(power, kRate), Db(mid / total), seam,
                    lr / std::sqrt(ll * rr));
    }
}

}  // namespace
}  // namespace vorla

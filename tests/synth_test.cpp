// The synthesiser's voices as a listener would judge them: nothing folds back from above half the
// sample rate, so a voice rendered at the game's rate sounds as it does rendered eight times finer.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "audio/music_tracks.h"
#include "audio/sound_effects.h"
#include "audio/synth/band_limited.h"
#include "audio/synth/voice.h"

namespace vorla {
namespace {

using synth::PatchNote;

constexpr int kRate = 44100;
constexpr int kOver = 8;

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
    static constexpr int kHalf = kOver * 42;

    Decimator() : taps_(2 * kHalf + 1) {
        constexpr double kPi = 3.14159265358979323846, kBeta = 9.0, kCutoff = 20500.0 / (kOver * kRate);
        const auto i0 = [](double x) {
            double sum = 1.0, term = 1.0;
            for (int k = 1; k < 30; ++k) sum += (term *= (x / (2 * k)) * (x / (2 * k)));
            return sum;
        };
        for (int t = -kHalf; t <= kHalf; ++t) {
            const double r = static_cast<double>(t) / kHalf;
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

// The energy of the difference between the plain and the oversampled render, against the latter's, in
// dB, over the note's first `seconds`: its brightest part.
double AliasDb(const PatchNote& note, double seconds) {
    static const Decimator decimate;
    const auto frames = static_cast<std::int64_t>(seconds * kRate);
    const std::vector<float> plain = Render(note, kRate, frames);
    const std::vector<float> fine =
        decimate(Render(note, kOver * kRate, kOver * frames + Decimator::kHalf), plain.size());
    double error = 0, signal = 0;
    for (std::size_t i = 0; i < plain.size(); ++i) {
        error += (plain[i] - fine[i]) * (plain[i] - fine[i]);
        signal += fine[i] * fine[i];
    }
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

}  // namespace
}  // namespace vorla

// SPDX-License-Identifier: MIT
// The OpenAL backend as a listener hears it: OpenAL Soft's wave driver writes what the device plays to
// a file, in real time, and the tests read it back. Each test runs both ways of streaming: on the
// backend's thread, with no frames feeding it at all, and in frames, as the browser does.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "audio/sound_bank.h"
#include "audio/synth/band_limited.h"
#include "backends/openal/openal_audio_backend.h"
#include "backends/openal/openal_mixer.h"
#include "platform/audio/audio_clip.h"

namespace vorla {

// Names the way of streaming in the test's output.
void PrintTo(OpenAlAudioBackend::Streaming s, std::ostream* os) {
    *os << (s == OpenAlAudioBackend::Streaming::OnThread ? "on its thread" : "in frames");
}

namespace {

constexpr int kRate = 44100;
constexpr float kPi = 3.14159265358979f;

// A stereo sine of a whole number of cycles, so that playing it in a loop makes one unbroken tone.
AudioClipPtr LoopingTone(int frames, int cycles, float amplitude) {
    return AudioClip::FromGenerator(
        "tone", static_cast<float>(frames) / kRate, kRate, 2, [=](std::int64_t first, std::span<float> out) {
            for (std::size_t i = 0; i < out.size() / 2; ++i) {
                const double phase =
                    static_cast<double>((first + static_cast<std::int64_t>(i)) % frames) * cycles / frames;
                const float v = amplitude * static_cast<float>(std::sin(2 * kPi * phase));
                out[2 * i] = out[2 * i + 1] = v;
            }
        });
}

// The left channel of a float WAV file, as the wave driver writes it.
std::vector<float> ReadLeftChannel(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    const std::vector<char> b((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<float> left;
    std::uint16_t channels = 0, bits = 0;
    for (std::size_t i = 12; i + 8 <= b.size();) {
        std::uint32_t size = 0;
        std::memcpy(&size, &b[i + 4], 4);
        if (std::memcmp(&b[i], "fmt ", 4) == 0) {
            std::memcpy(&channels, &b[i + 10], 2);
            std::memcpy(&bits, &b[i + 22], 2);
        } else if (std::memcmp(&b[i], "data", 4) == 0 && bits == 32 && channels > 0) {
            for (std::size_t p = i + 8; p + 4 * channels <= i + 8 + size && p + 4 * channels <= b.size();
                 p += 4 * channels) {
                float v = 0;
                std::memcpy(&v, &b[p], 4);
                left.push_back(v);
            }
        }
        i += 8 + size;
    }
    return left;
}

using Streaming = OpenAlAudioBackend::Streaming;

class OpenAlAudioTest : public testing::TestWithParam<Streaming> {
protected:
    void SetUp() override {
        std::string name = testing::UnitTest::GetInstance()->current_test_info()->name();
        std::replace(name.begin(), name.end(), '/', '_');
        dir_ = testing::TempDir() + "vorla_openal_" + name;
        std::filesystem::create_directories(dir_);
        wav_ = dir_ + "/out.wav";
        const std::string conf = dir_ + "/alsoft.conf";
        std::ofstream(conf)
            << "[general]\ndrivers=wave\nfrequency=44100\nchannels=stereo\nsample-type=float32\n"
               "[wave]\nfile="
            << wav_ << "\n";
        // Every test runs in its own process, where OpenAL reads its configuration once, here.
        setenv("ALSOFT_CONF", conf.c_str(), 1);
        unsetenv("ALSOFT_DRIVERS");
    }

    std::unique_ptr<OpenAlAudioBackend> Open() const {
        std::string error;
        auto backend = OpenAlAudioBackend::Create(error, GetParam());
        EXPECT_TRUE(backend) << error;
        return backend;
    }

    // Lets the device play for a while, feeding it as the game's frames would when it streams in frames.
    static void PlayFor(AudioBackend& backend, double seconds) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (std::chrono::steady_clock::now() < end) {
            if (GetParam() == Streaming::InFrames) backend.Update(0);
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    }

    static double QueueSeconds() {
        const StreamShape shape =
            GetParam() == Streaming::OnThread ? StreamShape::OnThread() : StreamShape::InFrames();
        return static_cast<double>(shape.queuedFrames()) / kRate;
    }

    // From the first sound on.
    std::vector<float> Heard() const {
        std::vector<float> s = ReadLeftChannel(wav_);
        std::size_t first = 0;
        while (first < s.size() && std::fabs(s[first]) < 1e-4f) ++first;
        return {s.begin() + static_cast<std::ptrdiff_t>(first), s.end()};
    }

    std::string dir_, wav_;
};

TEST_P(OpenAlAudioTest, MusicStreamsAndLoopsWithoutASeam) {
    // 0.25 s of 440 Hz: several loops and chunk boundaries in the second it plays.
    const AudioClipPtr tone = LoopingTone(kRate / 4, 110, 0.5f);
    {
        const auto backend = Open();
        ASSERT_TRUE(backend);
        AudioSourceSettings settings;
        settings.loop = true;
        backend->PlayClip(1, tone, settings);
        PlayFor(*backend, 1.2);
    }
    const std::vector<float> heard = Heard();
    ASSERT_GT(heard.size(), static_cast<std::size_t>(kRate)) << "the tone did not play for a second";
    // A gap, a repeated or a skipped piece shows as a jump no sine of this pitch makes.
    const float steepest = 0.5f * 2 * kPi * 440 / kRate;
    float peak = 0, jump = 0;
    std::size_t at = 0;
    for (std::size_t i = 1; i < static_cast<std::size_t>(kRate); ++i) {
        peak = std::max(peak, std::fabs(heard[i]));
        if (std::fabs(heard[i] - heard[i - 1]) > jump) {
            jump = std::fabs(heard[i] - heard[i - 1]);
            at = i;
        }
    }
    EXPECT_GT(peak, 0.3f);
    EXPECT_LT(jump, 2 * steepest) << "a seam at sample " << at;
}

TEST_P(OpenAlAudioTest, OneShotsPlayAtTheirVolumeAndMasterMuteSilences) {
    const AudioClipPtr blip = LoopingTone(kRate / 10, 44, 0.8f);  // 0.1 s
    float loud = 0, muted = 0;
    {
        const auto backend = Open();
        ASSERT_TRUE(backend);
        AudioSourceSettings settings;
        settings.volume = 0.5f;
        backend->SetSource(7, settings);
        backend->PlayOneShot(7, blip, 0.5f);
        PlayFor(*backend, 0.3);
        backend->SetMasterMute(true);
        backend->PlayOneShot(7, blip, 1.0f);
        PlayFor(*backend, 0.3);
    }
    const std::vector<float> heard = Heard();
    ASSERT_GT(heard.size(), static_cast<std::size_t>(kRate / 2));
    for (std::size_t i = 0; i < static_cast<std::size_t>(kRate / 5); ++i)
        loud = std::max(loud, std::fabs(heard[i]));
    for (std::size_t i = kRate * 3 / 10; i < heard.size(); ++i) muted = std::max(muted, std::fabs(heard[i]));
    EXPECT_NEAR(loud, 0.8f * 0.5f * 0.5f, 0.05f);  // the clip × the source's volume × the play's scale
    EXPECT_LT(muted, 1e-3f);
}

// A held level stands for the music: cutting it anywhere is a step of its whole height, so only a fade
// passes. The one-shot is a slow sine, smooth enough to go unnoticed by the step check.
TEST_P(OpenAlAudioTest, PausedAndStoppedMusicFadesWhileOneShotsPlayOn) {
    const AudioClipPtr level = AudioClip::FromGenerator(
        "level", 0.25f, kRate, 2,
        [](std::int64_t, std::span<float> out) { std::fill(out.begin(), out.end(), 0.5f); });
    const AudioClipPtr blip = LoopingTone(kRate * 6 / 10, 3, 0.3f);
    {
        const auto backend = Open();
        ASSERT_TRUE(backend);
        AudioSourceSettings settings;
        settings.loop = true;
        backend->SetSource(1, settings);
        backend->PlayClip(1, level, settings);
        PlayFor(*backend, 0.5);
        backend->PauseClip(1);
        PlayFor(*backend, 0.6);
        backend->ResumeClip(1);
        PlayFor(*backend, 0.5);
        backend->StopClip(1);
        backend->PlayOneShot(1, blip, 1.0f);
        PlayFor(*backend, 0.9);
    }
    const std::vector<float> heard = Heard();
    ASSERT_GT(heard.size(), static_cast<std::size_t>(2 * kRate));
    float steepest = 0;
    std::size_t at = 0;
    for (std::size_t i = 1; i < heard.size(); ++i) {
        if (std::fabs(heard[i] - heard[i - 1]) > steepest) {
            steepest = std::fabs(heard[i] - heard[i - 1]);
            at = i;
        }
    }
    EXPECT_LT(steepest, 0.01f) << "a click at sample " << at;

    // The pause is silence, reached by a fade of 50 to 150 ms.
    std::size_t silent = 0;
    while (silent < heard.size() && std::fabs(heard[silent]) > 1e-4f) ++silent;
    ASSERT_LT(silent, heard.size()) << "the pause never went silent";
    std::size_t full = silent;
    while (full > 0 && heard[full] < 0.499f) --full;
    const double fade = static_cast<double>(silent - full) / kRate;
    EXPECT_GE(fade, 0.05);
    EXPECT_LE(fade, 0.15);
    // The fade starts no later than the stream's queue after the call, half a second into the music
    // (give or take one of the device's mixes).
    const double late = static_cast<double>(full) / kRate - 0.5;
    EXPECT_LT(late, QueueSeconds() + 0.03);
    std::size_t resumed = silent;
    while (resumed < heard.size() && heard[resumed] < 0.499f) ++resumed;
    EXPECT_GT(static_cast<double>(resumed - silent) / kRate, 0.2) << "the pause held";
    EXPECT_LT(resumed, heard.size()) << "the music came back at its level";

    // The one-shot started with the stop and plays on at its own level once the music has faded.
    std::size_t end = heard.size();
    while (end > 0 && std::fabs(heard[end - 1]) < 0.01f) --end;
    float tail = 0;
    for (std::size_t i = end - kRate / 4; i < end; ++i) tail = std::max(tail, std::fabs(heard[i]));
    EXPECT_NEAR(tail, 0.3f, 0.02f);
}

// The music's chunks, an effect prepared ahead and one played cold: on its thread the backend renders
// every one of them away from the caller, whose frames then pay for no synthesis.
TEST_P(OpenAlAudioTest, RendersNoClipInTheCallersThreadWhenItStreamsOnItsOwn) {
    std::atomic<int> byCaller{0}, elsewhere{0};
    const std::thread::id caller = std::this_thread::get_id();
    const auto counted = [&](const AudioClipPtr& clip) {
        return AudioClip::FromGenerator(clip->name(), clip->length(), kRate, clip->channels(),
                                        [&, clip, caller](std::int64_t first, std::span<float> out) {
                                            ++(std::this_thread::get_id() == caller ? byCaller : elsewhere);
                                            clip->Render(first, out);
                                        });
    };
    const AudioClipPtr music = counted(LoopingTone(kRate / 4, 110, 0.5f));
    const AudioClipPtr prepared = counted(LoopingTone(kRate / 10, 44, 0.3f));
    const AudioClipPtr cold = counted(LoopingTone(kRate / 10, 66, 0.3f));
    {
        const auto backend = Open();
        ASSERT_TRUE(backend);
        AudioSourceSettings settings;
        settings.loop = true;
        backend->Prepare(prepared);
        backend->PlayClip(1, music, settings);
        backend->PlayOneShot(2, prepared, 1.0f);
        backend->PlayOneShot(2, cold, 1.0f);
        PlayFor(*backend, 0.3);
        backend->StopClip(1);
        PlayFor(*backend, 0.2);
    }
    EXPECT_GT(byCaller + elsewhere, 3);
    EXPECT_EQ(byCaller > 0, GetParam() == Streaming::InFrames);
}

INSTANTIATE_TEST_SUITE_P(Streaming, OpenAlAudioTest,
                         testing::Values(Streaming::OnThread, Streaming::InFrames),
                         [](const testing::TestParamInfo<Streaming>& info) {
                             return info.param == Streaming::OnThread ? "OnThread" : "InFrames";
                         });

// The browser's idle frames: the game's effects, prepared ahead, become ready a few slices per Update;
// a play after that renders nothing, and one before its turn renders its clip on the spot. Held,
// Update renders nothing ahead.
using OpenAlRenderAheadTest = OpenAlAudioTest;

TEST_P(OpenAlRenderAheadTest, EffectsBecomeReadyOverSeveralUpdates) {
    // Built once in a program, by the first sound that needs them: in the game, the menu's music.
    synth::BandLimitedTables::Saw();
    synth::BandLimitedTables::Triangle();
    const SoundBank bank = SoundBank::Build();
    int renders = 0;
    std::vector<AudioClipPtr> effects;
    for (const AudioClipPtr& e : bank.Effects())
        effects.push_back(AudioClip::FromGenerator(
            e->name(), e->length(), e->sampleRate(), e->channels(),
            [&renders, e](std::int64_t first, std::span<float> out) {
                ++renders;
                e->Render(first, out);
            },
            [e](int frames) { return e->PrepareSlice(frames); }));
    const auto backend = Open();
    ASSERT_TRUE(backend);
    const AudioClipPtr late = effects.back();
    for (std::size_t i = 0; i + 1 < effects.size(); ++i) backend->Prepare(effects[i]);
    backend->Prepare(late);

    backend->HoldRenderAhead(true);
    for (int i = 0; i < 5; ++i) backend->Update(0);
    EXPECT_EQ(renders, 0) << "held, yet rendered ahead";
    backend->HoldRenderAhead(false);

    // The last in the queue, played before its turn, renders then.
    backend->PlayOneShot(1, late, 1.0f);
    EXPECT_EQ(renders, 1);

    // How long each Update takes is for the benchmarks: a sanitised or shared machine runs slices
    // slower. What holds on any machine: the effects take many times the budget to render, so they
    // cannot all come in one Update.
    int updates = 0;
    while (renders < static_cast<int>(effects.size()) && updates < 10000) {
        backend->Update(0);
        ++updates;
    }
    ASSERT_EQ(renders, static_cast<int>(effects.size())) << "not all ready after " << updates << " Updates";
    EXPECT_GE(updates, 2) << "rendered all ahead in one Update, past its budget";

    for (const AudioClipPtr& e : effects) backend->PlayOneShot(1, e, 1.0f);
    for (int i = 0; i < 3; ++i) backend->Update(0);
    EXPECT_EQ(renders, static_cast<int>(effects.size())) << "a ready effect rendered again in its play";
}

INSTANTIATE_TEST_SUITE_P(Streaming, OpenAlRenderAheadTest, testing::Values(Streaming::InFrames),
                         [](const testing::TestParamInfo<Streaming>&) { return "InFrames"; });

TEST(OpenAlAudioNoDevice, CreateFailsWithOneLine) {
    setenv("ALSOFT_DRIVERS", "no-such-driver", 1);
    unsetenv("ALSOFT_CONF");
    std::string error;
    EXPECT_EQ(OpenAlAudioBackend::Create(error), nullptr);
    EXPECT_NE(error.find("no audio device"), std::string::npos) << error;
    EXPECT_EQ(error.find('\n'), std::string::npos);
}

}  // namespace
}  // namespace vorla

// SPDX-License-Identifier: MIT
// Audio: clips, one-shot overlap counts, the main clip's controls as the backend hears them.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/audio/audio_source.h"
#include "platform/audio/audio_system.h"
#include "platform/audio/gain_ramp.h"
#include "platform/audio/recording_audio_backend.h"
#include "platform/engine.h"
#include "platform/time.h"

namespace vorla {
namespace {

// Checks the audio layer by reading the calls a recording backend logs and by asking the engine
// how many sounds still count as playing. The fixture gives the recorder to an engine and keeps a
// plain pointer to it; its tests act on the source, run fixed frames, then compare the log or the
// counts. Reading the log through Kinds() also empties it, so a test that needs the details of a
// call copies them first. The later tests build what they need themselves and cover cloned
// sources, the silent default backend, clip rendering and the gain ramp.
constexpr float kStep = 0.125f;  // exact in binary, so times land on the table's values

// A clip of `seconds` of silence, 8 frames a second.
AudioClipPtr Clip(const std::string& name, float seconds) {
    return AudioClip::FromGenerator(name, seconds, 8, 1, {});
}

// The plain pointer is taken before ownership moves into the services, so out is valid only as
// long as the engine that receives them.
EngineServices Recording(RecordingAudioBackend*& out) {
    auto backend = std::make_unique<RecordingAudioBackend>();
    out = backend.get();
    EngineServices services;
    services.audio = std::move(backend);
    return services;
}

// An engine that records what reaches the backend, with one source in the scene.
struct AudioFixture : testing::Test {
    // Must stay declared before engine. Members are initialised in declaration order and
    // Recording() writes this pointer while engine is being built; declared later, its own
    // initialiser would set it back to null.
    RecordingAudioBackend* backend = nullptr;
    Engine engine{Recording(backend)};
    SceneObject& object = engine.CreateObject("Speaker");
    AudioSource& source = object.AddComponent<AudioSource>();

    // Runs whole frames until the clock reaches t, so it can stop past it: AdvanceTo(0.1) ends at
    // 0.125 and AdvanceTo(0.45) at 0.5. A time already reached runs no frame.
    void AdvanceTo(double t) {
        while (Time::timeAsDouble() < t) engine.Frame(kStep);
    }
    // What the backend heard since the last call, as kinds.
    std::vector<std::string> Kinds() {
        std::vector<std::string> kinds;
        // Take() hands over the log and empties it, while calls() leaves it in place.
        for (const AudioCall& c : backend->Take()) kinds.emplace_back(AudioCall::KindName(c.kind));
        return kinds;
    }
};

// The ring lets go of a sound once its play has ended, the short one played last before the long one.
TEST_F(AudioFixture, EndedOneShotsLetGoOfTheirClips) {
    const AudioClipPtr longSound = Clip("long", 1.0f);
    const AudioClipPtr shortSound = Clip("short", 0.3f);
    source.PlayOneShot(longSound);
    AdvanceTo(0.1);
    source.PlayOneShot(shortSound);
    AdvanceTo(0.45);
    // A count of 1 is the test's own pointer; the ring's copy makes it 2. The long sound started
    // first and is still held, so letting go can't wait for the oldest entry to end.
    EXPECT_EQ(shortSound.use_count(), 1) << "ended at 0.4";
    EXPECT_EQ(longSound.use_count(), 2);
    AdvanceTo(1.05);
    EXPECT_EQ(longSound.use_count(), 1);
    // Starts at 1.125, so the stop at 1.5 below lies past its end.
    source.PlayOneShot(shortSound);
    EXPECT_EQ(shortSound.use_count(), 2);
    AdvanceTo(1.4);
    EXPECT_EQ(shortSound.use_count(), 1);
}

TEST_F(AudioFixture, OneShotsCountByClipUntilTheirLengthPasses) {
    const AudioClipPtr coin = Clip("coin", 1.0f);
    const AudioClipPtr tick = Clip("tick", 1.0f);
    const AudioClipPtr coinAgain = Clip("coin", 1.0f);  // same name, another clip
    // The volumes are 1, 1/2 and 1/3, so the three calls can be told apart in the log. Volume has
    // no effect on the counts.
    for (int i = 0; i < 3; ++i) source.PlayOneShot(coin, 1.0f / (i + 1));
    source.PlayOneShot(tick);

    struct Case {
        double time;
        // coinsFor70Percent counts only coins still within the first 70 percent of their length,
        // here 0.7 s.
        int coins, coinsFor70Percent, ticks;
    };
    // The first three coins start at 0 and the fourth at 0.5. At 0.75 the three are past 0.7 s but
    // not over, which gives 4 and 1. At 1.0 they end exactly on time and the fourth, 0.5 s old,
    // counts both ways. At 1.25 it is 0.75 s old and counts only for the full length.
    const Case cases[] = {
        {0.0, 3, 3, 1},  {0.5, 4, 4, 1},  // a fourth coin starts here
        {0.75, 4, 1, 1}, {1.0, 1, 1, 0}, {1.25, 1, 0, 0}, {1.5, 0, 0, 0},
    };
    for (const Case& c : cases) {
        AdvanceTo(c.time);
        // Played before the counts are read, so the row for 0.5 already includes it.
        if (c.time == 0.5) source.PlayOneShot(coin);
        EXPECT_EQ(engine.audio().PlayingCount(*coin), c.coins) << "t=" << c.time;
        EXPECT_EQ(engine.audio().PlayingCount(*coin, 0.7f), c.coinsFor70Percent) << "t=" << c.time;
        EXPECT_EQ(engine.audio().PlayingCount(*tick), c.ticks) << "t=" << c.time;
        // Counting goes by the clip object: a clip that shares the name but was never played stays
        // at 0.
        EXPECT_EQ(engine.audio().PlayingCount(*coinAgain), 0) << "t=" << c.time;
    }

    std::vector<float> coinVolumes;
    for (const AudioCall& c : backend->calls())
        if (c.kind == AudioCall::Kind::PlayOneShot && c.clip == "coin") coinVolumes.push_back(c.volume);
    EXPECT_EQ(coinVolumes, (std::vector<float>{1.0f, 0.5f, 1.0f / 3, 1.0f}));
}

TEST_F(AudioFixture, MusicControlsReachTheBackendInOrder) {
    source.clip = Clip("track", 4.0f);
    source.loop = true;
    source.volume = 0.8f;
    // Drops whatever was logged so far, so that calls[0] below is the PlayClip.
    backend->Take();

    source.Play();
    AdvanceTo(0.5);
    source.Pause();
    source.Pause();  // already paused: nothing more
    AdvanceTo(1.0);
    EXPECT_FALSE(source.isPlaying());
    // Half a second passed while paused, yet the position stays at the 0.5 where Pause() caught
    // it.
    EXPECT_DOUBLE_EQ(source.playbackPosition(), 0.5);
    source.UnPause();
    source.UnPause();  // already playing: nothing more
    // A plain field write; the backend hears of it as a SetSource during the frames that follow.
    source.mute = true;
    AdvanceTo(1.25);
    EXPECT_TRUE(source.isPlaying()) << "muted music still plays";
    // 0.5 before the pause plus 0.25 since the resume. The time spent paused does not count.
    EXPECT_DOUBLE_EQ(source.playbackPosition(), 0.75) << "resumed where it paused";
    source.mute = false;
    // No frame runs between unmuting and this call, so the play itself has to send the changed
    // settings first.
    source.PlayOneShot(Clip("coin", 1.0f));  // settings go out before the play they affect
    source.Stop();

    // A copy, because Kinds() below empties the log while calls[3] and calls[4] are still to be
    // checked.
    const std::vector<AudioCall> calls = backend->calls();
    ASSERT_FALSE(calls.empty());
    EXPECT_EQ(calls[0].clip, "track");
    EXPECT_TRUE(calls[0].loop);
    EXPECT_FLOAT_EQ(calls[0].volume, 0.8f);
    // The first SetSource is the mute and the second the unmute. The clip, loop and volume set
    // before Play() travel with PlayClip and need no call of their own.
    EXPECT_EQ(Kinds(), (std::vector<std::string>{"PlayClip", "PauseClip", "ResumeClip", "SetSource",
                                                 "SetSource", "PlayOneShot", "StopClip"}));
    EXPECT_TRUE(calls[3].mute);
    EXPECT_FALSE(calls[4].mute);
    EXPECT_FALSE(source.isPlaying());
}

TEST_F(AudioFixture, AClipThatDoesNotLoopEndsAfterItsLength) {
    source.clip = Clip("gameOver", 1.0f);
    source.Play();
    // The last frame before the end. At exactly 1.0 the clip no longer counts as playing.
    AdvanceTo(0.875);
    EXPECT_TRUE(source.isPlaying());
    AdvanceTo(1.0);
    EXPECT_FALSE(source.isPlaying());
    source.Pause();
    source.UnPause();
    // With PlayClip still the last entry, the natural end sent no StopClip either.
    EXPECT_EQ(Kinds().back(), "PlayClip") << "an ended clip neither pauses nor resumes";
}

TEST_F(AudioFixture, AnInactiveSourceFallsSilentAndRefusesToPlay) {
    source.clip = Clip("track", 4.0f);
    source.Play();
    object.SetActive(false);
    EXPECT_FALSE(source.isPlaying());
    // Clears the log so that what follows shows only what the inactive source lets through, which
    // is nothing.
    backend->Take();
    source.Play();
    source.PlayOneShot(Clip("coin", 1.0f));
    EXPECT_TRUE(backend->calls().empty());

    object.SetActive(true);
    source.Play();
    // Destroying a playing source stops its clip before releasing the source. The references
    // object and source must not be used after this; only the backend is read.
    engine.DestroyImmediate(object);
    EXPECT_EQ(Kinds(), (std::vector<std::string>{"PlayClip", "StopClip", "ReleaseSource"}));
}

TEST(AudioSource, ACloneKeepsTheAuthoredFieldsAndPlaysOnItsOwn) {
    Engine engine;
    SceneObject& prefab = engine.CreateTemplate("Speaker");
    AudioSource& authored = prefab.AddComponent<AudioSource>();
    authored.clip = Clip("track", 2.0f);
    authored.loop = true;
    authored.volume = 0.25f;

    AudioSource& a = *engine.Clone(prefab).GetComponent<AudioSource>();
    AudioSource& b = *engine.Clone(prefab).GetComponent<AudioSource>();
    // The clip is shared with the template, not duplicated: both pointers are equal.
    EXPECT_EQ(a.clip, authored.clip);
    EXPECT_TRUE(a.loop);
    EXPECT_FLOAT_EQ(a.volume, 0.25f);
    // Separate ids keep the two clones apart, so playing one leaves the other silent.
    EXPECT_NE(a.id(), b.id());
    a.Play();
    EXPECT_TRUE(a.isPlaying());
    EXPECT_FALSE(b.isPlaying());
}

TEST(NullAudioBackend, AcceptsEverythingAndCountsStillWork) {
    Engine engine;  // no backend given: the silent one
    SceneObject& object = engine.CreateObject("Speaker");
    AudioSource& source = object.AddComponent<AudioSource>();
    const AudioClipPtr coin = Clip("coin", 1.0f);
    engine.audio().Prepare(coin);
    engine.audio().SetMasterMute(true);
    source.clip = Clip("track", 3.0f);
    source.Play();
    source.Pause();
    source.UnPause();
    source.mute = true;
    for (int i = 0; i < 100; ++i) source.PlayOneShot(coin);  // more than the ring holds
    engine.Frame(kStep);
    // One frame is 0.125 s and the coin lasts 1 s, so none has ended: the count stops at the
    // ring's capacity, not at 100.
    EXPECT_EQ(engine.audio().PlayingCount(*coin), static_cast<int>(AudioSystem::kTrackedOneShots));
    source.Stop();
    engine.Destroy(object);
    engine.Frame(kStep);
    EXPECT_TRUE(engine.audio().masterMute());
}

TEST(AudioClip, RendersInAnyPiecesAndSilenceAfterTheEnd) {
    const AudioClipPtr ramp =
        AudioClip::FromGenerator("ramp", 1.0f, 4, 2, [](std::int64_t first, std::span<float> out) {
            // first is a frame index and out holds interleaved samples, so with two channels the
            // first sample of frame 3 is 3 * 2 = 6. Both clips therefore hold 0 to 7 and share one
            // set of checks.
            for (std::size_t i = 0; i < out.size(); ++i)
                out[i] = static_cast<float>(first * 2 + static_cast<std::int64_t>(i));
        });
    const AudioClipPtr pcm = AudioClip::FromSamples("pcm", 4, 2, {0, 1, 2, 3, 4, 5, 6, 7});
    for (const AudioClipPtr& clip : {ramp, pcm}) {
        EXPECT_EQ(clip->frameCount(), 4);
        EXPECT_FLOAT_EQ(clip->length(), 1.0f);
        // The -1 fill shows up any sample that Render() leaves unwritten.
        std::vector<float> whole(8), pieces(8, -1), past(4, -1);
        clip->Render(0, whole);
        // The last frame is rendered before the first three, so a clip can't rely on being read in
        // order.
        clip->Render(3, std::span<float>(pieces).subspan(6));
        clip->Render(0, std::span<float>(pieces).first(6));
        clip->Render(3, past);  // one frame left, then silence
        EXPECT_EQ(whole, (std::vector<float>{0, 1, 2, 3, 4, 5, 6, 7})) << clip->name();
        EXPECT_EQ(pieces, whole) << clip->name();
        // Asked for frame 4, the generator would give 8 and 9. The zeros show that the clip itself
        // cuts off at its length.
        EXPECT_EQ(past, (std::vector<float>{6, 7, 0, 0})) << clip->name();
    }
    EXPECT_TRUE(ramp->isGenerated());
    EXPECT_FALSE(pcm->isGenerated());
}

// The music's fade: 100 ms at 1000 frames a second is 100 frames from full to silence; a pause undone
// half way turns round where it stands, with no step.
TEST(GainRamp, FadesInAFixedTimeAndTurnsRoundWhereItStands) {
    GainRamp ramp(1000);
    std::vector<float> ones(60, 1.0f);
    ramp.FadeOut();
    EXPECT_EQ(ramp.Apply(ones, 1), 60) << "still sounding";
    // Each frame moves the gain by 0.01, so after 60 frames it is 1 - 0.6 = 0.4. Since the input
    // is all ones, the samples are the gain itself.
    EXPECT_NEAR(ones.back(), 0.4f, 1e-4f);
    ramp.FadeIn();
    std::vector<float> more(20, 1.0f);
    // Rises from 0.4 by 20 steps, which leaves the gain at 0.6 for the next fade.
    ramp.Apply(more, 1);
    EXPECT_NEAR(more.front() - ones.back(), 0.01f, 1e-4f) << "one step of the ramp, up";
    ramp.FadeOut();
    std::vector<float> stereo(2 * 200, 1.0f);
    const std::int64_t sounding = ramp.Apply(stereo, 2);
    // Counted in frames, not samples: one gain step per sample would reach silence after 30 stereo
    // frames. The frame that reaches zero, index 59, is included.
    EXPECT_EQ(sounding, 60) << "from 0.6 down in 60 frames";
    EXPECT_TRUE(ramp.silent());
    EXPECT_EQ(stereo[2 * 59], 0.0f);
    EXPECT_EQ(stereo.back(), 0.0f);
}

}  // namespace
}  // namespace vorla

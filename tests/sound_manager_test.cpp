// SPDX-License-Identifier: MIT
// The sound manager: the overlap limit of one effect, the music controls and the two settings.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "audio/sound_manager.h"
#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_source.h"
#include "platform/audio/recording_audio_backend.h"
#include "platform/engine.h"
#include "platform/prefs.h"
#include "platform/random.h"
#include "platform/scene_registry.h"
#include "platform/time.h"

namespace vorla {
namespace {

// Drives a SoundManager inside a real Engine and checks what reached the recording backend, the
// AudioSource and the stored settings. SetUp registers a small scene; Start builds the engine with
// two test services, loads the scene and runs one frame. The tests then call the manager and step
// the clock with AdvanceTo where time matters. SoundManager::Instance is static, so a reference
// from sound() must not be kept across Start, which replaces the engine.
constexpr float kStep = 0.125f;  // exact in binary, so times land on the table's values

AudioClipPtr Clip(const std::string& name, float seconds) {
    return AudioClip::FromGenerator(name, seconds, 8, 1, {});
}

// Runs on each load of SoundTestScene, so a second load adds a second manager, as the last test
// needs. The source sits on the manager's own object because source() looks for it there.
void BuildSoundScene(Engine& engine) {
    SceneObject& o = engine.CreateObject("Sound");
    o.AddComponent<AudioSource>();
    SoundManager& sound = o.AddComponent<SoundManager>();
    sound.coin.clip = Clip("coin", 1.0f);
    sound.tick.clip = Clip("tick", 1.0f);
    sound.musicGame.push_back({Clip("track", 10.0f), 0, "musicGame[0]"});
}

// Keeps what one event sends, in order, while the object lives. The handler is a static function,
// so the list is static too, one for each Source. It outlasts a test, hence the clearing at the
// start; two recorders of one event at the same time would share it.
template <Event<bool>* Source>
struct Recorder {
    static inline std::vector<bool> values;
    static void Record(bool v) { values.push_back(v); }
    Recorder() {
        values.clear();
        Source->Subscribe(&Record);
    }
    ~Recorder() { Source->Unsubscribe(&Record); }
};

struct SoundScene : testing::Test {
    // Both raw pointers look into services the engine owns; they hold until the next Start, which
    // sets them anew.
    RecordingAudioBackend* backend = nullptr;
    MemoryPreferences* prefs = nullptr;
    std::unique_ptr<Engine> engine;

    void SetUp() override {
        Random::Seed(7);
        SceneRegistry::Register({"SoundTestScene", SceneKind::Demo, &BuildSoundScene});
        Start({});
    }
    // A program start with these stored settings.
    void Start(PrefValues stored) {
        engine.reset();
        auto audio = std::make_unique<RecordingAudioBackend>();
        auto store = std::make_unique<MemoryPreferences>(std::move(stored));
        backend = audio.get();
        prefs = store.get();
        EngineServices services;
        services.audio = std::move(audio);
        services.prefs = std::move(store);
        engine = std::make_unique<Engine>(std::move(services));
        ASSERT_TRUE(engine->LoadSceneNow("SoundTestScene"));
        engine->Frame(kStep);
    }

    SoundManager& sound() { return *SoundManager::Instance; }
    AudioSource& source() { return *sound().sceneObject().GetComponent<AudioSource>(); }
    // Stops at the first frame whose time is t or later, and runs none if t is already reached.
    // The times used here are multiples of 0.125, so it lands on them exactly.
    void AdvanceTo(double t) {
        while (Time::timeAsDouble() < t) engine->Frame(kStep);
    }
    std::vector<float> OneShotVolumes(const std::string& clip) const {
        std::vector<float> volumes;
        for (const AudioCall& c : backend->calls())
            if (c.kind == AudioCall::Kind::PlayOneShot && c.clip == clip) volumes.push_back(c.volume);
        return volumes;
    }
    int Calls(AudioCall::Kind kind) const {
        int n = 0;
        for (const AudioCall& c : backend->calls()) n += c.kind == kind;
        return n;
    }
};

// The plays fall in one frame, so none has run out. Coin play k gets volume 1/k, from 1 down to
// about 0.143 for the seventh. The list must hold seven entries: the eighth may not reach the
// backend even at volume 0, and it does not raise the count.
TEST_F(SoundScene, OverlappingPlaysGetQuieterAndTheEighthIsSilent) {
    for (int i = 0; i < 8; ++i) sound().PlaySound(sound().coin, true, 1.0f);
    sound().PlaySound(sound().tick, true, 1.0f);

    std::vector<float> expected;
    for (int k = 1; k <= 7; ++k) expected.push_back(1.0f / static_cast<float>(k));
    EXPECT_EQ(OneShotVolumes("coin"), expected);
    EXPECT_EQ(OneShotVolumes("tick"), std::vector<float>{1.0f}) << "each sound has its own limit";
    EXPECT_EQ(sound().coin.simultaneousPlayCount, 7);
}

TEST_F(SoundScene, APlayCountsForSeventyPercentOfItsClip) {
    struct Case {
        double time;
        float volume;
    };
    const Case cases[] = {
        {0.0, 1.0f},
        {0.5, 1.0f / 2},
        {0.625, 1.0f / 3},  // the first still counts at 62.5 % of its clip
        {0.75, 1.0f / 3},   // past 70 % it no longer does
    };
    std::vector<float> expected;
    // Plays add up over the cases: at 0.75 those from 0.5 and 0.625 still count, so the new one is
    // third. It counts for 0.7 s, until 1.45, which is why the count is back at zero by 1.5.
    for (const Case& c : cases) {
        AdvanceTo(c.time);
        sound().PlaySound(sound().coin, true, 1.0f);
        expected.push_back(c.volume);
    }
    EXPECT_EQ(OneShotVolumes("coin"), expected);
    AdvanceTo(1.5);
    EXPECT_EQ(sound().coin.simultaneousPlayCount, 0);
}

TEST_F(SoundScene, TheMusicSwitchPausesAndResumesWhereTheTrackStood) {
    EXPECT_FALSE(sound().IsMuted()) << "first start";
    EXPECT_FALSE(sound().IsMusicOff()) << "first start";
    sound().PlayMusic(sound().musicGame[0], true);
    AdvanceTo(1.0);

    Recorder<&SoundManager::MusicStatusChanged> music;
    sound().ToggleMusic();
    EXPECT_EQ(prefs->GetInt(SoundManager::MUSIC_PREF_KEY, -1), SoundManager::MUSIC_OFF);
    EXPECT_EQ(sound().musicState, SoundManager::PlayingState::Paused);
    EXPECT_TRUE(source().isPaused());
    const double pausedAt = source().playbackPosition();
    AdvanceTo(2.0);
    sound().ToggleMusic();
    EXPECT_EQ(sound().musicState, SoundManager::PlayingState::Playing);
    EXPECT_TRUE(source().isPlaying());
    EXPECT_DOUBLE_EQ(source().playbackPosition(), pausedAt);
    EXPECT_EQ(music.values, (std::vector<bool>{false, true}));

    // This event has the opposite sense to the one above: it sends true when the sound goes off,
    // while MusicStatusChanged sends true when the music comes on.
    Recorder<&SoundManager::MuteStatusChanged> mute;
    sound().ToggleMute();
    EXPECT_EQ(prefs->GetInt(SoundManager::MUTE_PREF_KEY, -1), SoundManager::MUTED);
    EXPECT_TRUE(source().mute);
    EXPECT_EQ(sound().musicState, SoundManager::PlayingState::Playing) << "muted music goes on, unheard";
    sound().ToggleMute();
    EXPECT_FALSE(source().mute);
    EXPECT_EQ(mute.values, (std::vector<bool>{true, false}));
}

TEST_F(SoundScene, MusicSwitchedOffStartsNothingUntilTheNextSceneMusic) {
    sound().PlayMusic(sound().musicGame[0], true);
    sound().ToggleMusic();
    // Stopping drops the paused track, so the later switch back on has nothing to resume; a track
    // that was only paused would go on playing.
    sound().StopMusic();  // game over
    sound().PlayMusic(sound().musicGame[0], true);
    EXPECT_EQ(sound().musicState, SoundManager::PlayingState::Stopped);
    sound().ToggleMusic();
    EXPECT_EQ(sound().musicState, SoundManager::PlayingState::Stopped) << "switching on starts nothing";
    EXPECT_FALSE(source().isPlaying());
    sound().PlayMusic(sound().musicGame[0], true);
    EXPECT_TRUE(source().isPlaying());
    EXPECT_EQ(Calls(AudioCall::Kind::PlayClip), 2);
}

TEST_F(SoundScene, SettingsSurviveARestartAndMuteAppliesOnTheFirstFrame) {
    sound().ToggleMute();
    sound().ToggleMusic();
    // Copied out first, because Start destroys the engine and with it the store that prefs points
    // to.
    const PrefValues saved = prefs->values();
    Start(saved);
    EXPECT_TRUE(sound().IsMuted());
    EXPECT_TRUE(sound().IsMusicOff());
    EXPECT_TRUE(source().mute);
    sound().PlayMusic(sound().musicGame[0], true);
    EXPECT_EQ(Calls(AudioCall::Kind::PlayClip), 0);
}

TEST_F(SoundScene, TheFirstManagerKeepsItsMusicThroughASceneLoad) {
    SoundManager* first = &sound();
    sound().PlayMusic(sound().musicGame[0], true);
    // The load happens in the frames that follow and builds a second manager. That one has to go,
    // while the first keeps playing without a StopClip call.
    engine->LoadScene("SoundTestScene");
    engine->Frame(kStep);
    engine->Frame(kStep);
    EXPECT_EQ(SoundManager::Instance, first);
    int managers = 0;
    engine->ForEachObject([&](SceneObject& o) { managers += o.GetComponent<SoundManager>() != nullptr; });
    EXPECT_EQ(managers, 1);
    EXPECT_TRUE(source().isPlaying());
    EXPECT_EQ(Calls(AudioCall::Kind::StopClip), 0);
}

}  // namespace
}  // namespace vorla

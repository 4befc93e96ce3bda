// SPDX-License-Identifier: MIT
// The level's conductor: start-up, countdown, states and their events, game over, restart.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <utility>
#include <vector>

#include "level_fixture.h"
#include "player/player_controller.h"

namespace vorla {
namespace {

using test::kStep;
using test::LevelFixture;
using test::LevelSetup;

using Change = std::pair<GameState, GameState>;

// Listens to GameStateChanged for as long as it lives, noting when each change came.
struct StateLog {
    std::vector<Change> changes;
    std::vector<float> times;
    // The event is static and is given this log's address, so the destructor must unsubscribe the
    // same pair or later raises would call into a dead object. Tests declare the log after the
    // level, so it goes first.
    StateLog() { GameManager::GameStateChanged.Subscribe<&StateLog::On>(this); }
    ~StateLog() { GameManager::GameStateChanged.Unsubscribe<&StateLog::On>(this); }
    void On(GameState now, GameState old) {
        changes.emplace_back(now, old);
        // Pushed together with the change, so times[i] belongs to changes[i].
        times.push_back(Time::time());
    }
};

struct Shown {
    float time;
    std::string sprite;
};

// Game times at which the recorded audio played a one-shot of the clip.
std::vector<float> PlayTimes(RecordingAudioBackend& audio, const std::string& clip) {
    // Only one-shots of the exact clip name count; music started with PlayClip is skipped even if
    // the name matches. The times keep the order of the recording.
    std::vector<float> times;
    for (const AudioCall& call : audio.calls())
        if (call.kind == AudioCall::Kind::PlayOneShot && call.clip == clip)
            times.push_back(static_cast<float>(call.time));
    return times;
}

void ExpectTimes(const std::vector<float>& actual, const std::vector<float>& expected, const char* what) {
    // A fatal failure here leaves only this helper, which keeps the loop from indexing past the
    // shorter list; the calling test carries on with its other checks.
    ASSERT_EQ(actual.size(), expected.size()) << what;
    // One and a half steps of slack allow an event to land a frame late, plus rounding.
    for (std::size_t i = 0; i < actual.size(); ++i) EXPECT_NEAR(actual[i], expected[i], 1.5f * kStep) << what;
}

TEST(Countdown, ShowsTheDigitsAndStartsTheGame) {
    struct Case {
        float waitTime;
        std::vector<Shown> digits;
        float start;
        std::vector<float> ticks;  // the countdown sound; the click comes at 0 and "go" at the start
    };
    // The expected times follow from a tick a second from time 2, the first taking the count to
    // waitTime - 1. With 4 the ticks at 2, 3, 4 and 5 give 3, 2, 1 and 0, so play starts at 5.
    // With 5 the tick at 2 gives 4, which has no digit, and everything comes a second later. With
    // 3.5 the counts are 2.5, 1.5, 0.5 and -0.5, so play again starts at 5.
    const Case cases[] = {
        {4, {{2, "digit3"}, {3, "digit2"}, {4, "digit1"}}, 5, {2, 3, 4}},
        {5, {{3, "digit3"}, {4, "digit2"}, {5, "digit1"}}, 6, {3, 4, 5}},
        // Never a whole number: no digit, and the game starts at the tick that passes 0.
        {3.5f, {}, 5, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.waitTime);
        LevelSetup setup;
        setup.withSound = true;
        setup.tune = [&c](GameManager& m) { m.waitTime = c.waitTime; };
        LevelFixture level(1, setup);
        // Subscribed before the first frame, so a change raised during start-up would show up in
        // the log too.
        StateLog log;
        SceneObject& number = level.Find("Number");
        const Image& image = *number.GetComponent<Image>();
        std::vector<Shown> digits;
        float loadingHidden = -1, boxHidden = -1;
        // Running 1.5 seconds past the start gives a repeated tick, sound or state change time to
        // appear and fail the exact counts below.
        while (Time::time() < c.start + 1.5f) {
            level.Frame();
            // A sprite is noted only when it differs from the last one noted, so a digit that
            // stays up for many frames gives one entry, timed at its first frame.
            if (image.sprite() != (digits.empty() ? "" : digits.back().sprite))
                digits.push_back({Time::time(), image.sprite()});
            // -1 means not hidden yet, so only the first hidden frame is kept; a sign that stays
            // up leaves -1 and fails the check below.
            if (loadingHidden < 0 && !level.Find("Loading").activeSelf()) loadingHidden = Time::time();
            if (boxHidden < 0 && !level.Find("BoxNumber").activeSelf()) boxHidden = Time::time();
        }
        ExpectTimes(PlayTimes(level.audio(), "click"), {0}, "clicks");
        ExpectTimes(PlayTimes(level.audio(), "countdown"), c.ticks, "ticks");
        ExpectTimes(PlayTimes(level.audio(), "countdownGo"), {c.start}, "go");
        ASSERT_EQ(digits.size(), c.digits.size());
        for (std::size_t i = 0; i < digits.size(); ++i) {
            EXPECT_EQ(digits[i].sprite, c.digits[i].sprite);
            EXPECT_NEAR(digits[i].time, c.digits[i].time, 1.5f * kStep);
        }
        EXPECT_NEAR(loadingHidden, 2, 1.5f * kStep) << "the first tick hides the loading sign";
        EXPECT_TRUE(number.activeSelf());
        EXPECT_NEAR(boxHidden, c.start, 1.5f * kStep);
        // Fatal on a mismatch, because times[0] is read next and needs the one entry.
        ASSERT_EQ(log.changes, (std::vector<Change>{{GameState::Playing, GameState::Prepare}}))
            << "entering Prepare on the first frame raises nothing";
        EXPECT_NEAR(log.times[0], c.start, 1.5f * kStep);
        EXPECT_TRUE(level.manager().end);
        EXPECT_FALSE(level.manager().IsInvoking()) << "the repeating call stops itself";
    }
}

TEST(Countdown, AnEarlyStartIsTheOnlyChange) {
    LevelFixture level(2);
    StateLog log;
    // One second in is before the first tick at 2, so the countdown is still wholly ahead when the
    // game is started by hand.
    level.RunUntil(1);
    level.manager().StartGame();
    EXPECT_EQ(level.manager().gameState(), GameState::Playing);
    level.RunUntil(6);
    EXPECT_EQ(log.changes, (std::vector<Change>{{GameState::Playing, GameState::Prepare}}));
    EXPECT_TRUE(level.manager().end) << "the countdown still ran to its end";
}

TEST(GameOver, ChangesStateOnceButCountsAndSoundsEveryCall) {
    LevelSetup setup;
    setup.withSound = true;
    LevelFixture level(3, setup);
    level.RunUntil(5.5f);
    StateLog log;
    level.audio().Take();
    // The count is static and may carry over from earlier tests in the process, so only the
    // difference is checked.
    const int before = GameManager::GameCount;
    // The manager hears this event and ends the game itself; with the direct call after it, that
    // makes two game overs from one state change.
    PlayerController::PlayerDied.Raise();
    level.manager().GameOver();  // the end-game control after a death
    EXPECT_EQ(level.manager().gameState(), GameState::GameOver);
    EXPECT_EQ(log.changes, (std::vector<Change>{{GameState::GameOver, GameState::Playing}}));
    EXPECT_EQ(GameManager::GameCount, before + 2);
    EXPECT_EQ(PlayTimes(level.audio(), "gameOver").size(), 2u);
    EXPECT_EQ(SoundManager::Instance->musicState, SoundManager::PlayingState::Stopped);
}

TEST(StartUp, PlaysOneOfTheTracksAsLoopingMusic) {
    // Gathered over all twelve seeds: each level must start exactly one clip, and between them
    // both tracks must turn up and no others.
    std::set<std::string> tracks;
    for (std::uint64_t seed = 1; seed <= 12; ++seed) {
        LevelSetup setup;
        setup.withSound = true;
        LevelFixture level(seed, setup);
        level.Frame();
        int plays = 0;
        for (const AudioCall& call : level.audio().calls()) {
            if (call.kind != AudioCall::Kind::PlayClip) continue;
            ++plays;
            EXPECT_TRUE(call.loop);
            tracks.insert(call.clip);
        }
        EXPECT_EQ(plays, 1);
    }
    EXPECT_EQ(tracks, (std::set<std::string>{"track0", "track1"}));
}

TEST(Restart, ReloadsTheLevelAfterTheDelay) {
    LevelFixture level(4);
    level.RunUntil(5.5f);
    level.manager().GameOver();
    // The id is kept, not the address: the reload destroys this object, and a new one could be
    // placed at the same address.
    const std::uint32_t first = level.manager().sceneObject().id();
    level.manager().RestartGame(0.2f);
    const float asked = Time::time();
    // The half step keeps rounding in the summed time from letting the loop run the frame in which
    // the delay falls due. That frame is the single one after the loop, where the new manager must
    // appear.
    while (Time::time() < asked + 0.2f - kStep / 2) {
        EXPECT_EQ(level.manager().sceneObject().id(), first);
        level.Frame();
    }
    level.Frame();
    ASSERT_NE(GameManager::Instance, nullptr);
    EXPECT_NE(level.manager().sceneObject().id(), first);
    EXPECT_EQ(level.manager().gameState(), GameState::Prepare);
    // The reloaded manager exists before its level does; the ground list is filled only once
    // another frame has run.
    level.Frame();
    EXPECT_EQ(level.manager().listGround.size(), 30u) << "the new level builds itself";
}

TEST(Instance, ANewManagerReplacesTheOldOneAtOnce) {
    LevelFixture level(5);
    level.Frame();
    SceneObject& old = level.manager().sceneObject();
    // No frame runs between this and the checks, so the replacement cannot be left to the next
    // update.
    GameManager& second = level.engine().CreateObject("Second").AddComponent<GameManager>();
    second.isMain = true;
    EXPECT_TRUE(old.destroyed());
    EXPECT_EQ(GameManager::Instance, &second);
    // Destroying the current manager must also clear the static pointer, or it would dangle into
    // the next test.
    level.engine().DestroyImmediate(second.sceneObject());
    EXPECT_EQ(GameManager::Instance, nullptr);
}

TEST(StateLevel, ReadsTheStoredModeOrNormal) {
    struct Case {
        const char* stored;  // null: never written
        const char* expected;
    };
    const Case cases[] = {{nullptr, "NORMAL"}, {"", "NORMAL"}, {"EASY", "EASY"}, {"NORMAL", "NORMAL"}};
    for (const Case& c : cases) {
        LevelFixture level(6);
        // A null entry skips the write, so that case covers a key that is absent, and the check
        // below shows that reading the mode does not create it.
        if (c.stored) level.engine().prefs().SetString("TEST_LEVEL_MODE", c.stored);
        EXPECT_EQ(level.manager().getStateLevel(), c.expected) << (c.stored ? c.stored : "absent");
        EXPECT_EQ(level.engine().prefs().HasKey("TEST_LEVEL_MODE"), c.stored != nullptr)
            << "nothing is written";
    }
}

TEST(StartUp, PlacesTheChosenRunner) {
    LevelSetup setup;
    setup.tune = [](GameManager& m) {
        // The lambda is set before the level is declared, so it reaches the engine through
        // Current(). The new runner joins the first one's parent and starts inactive, so being
        // active later proves it was chosen.
        SceneObject& second = Engine::Current().CreateObject("Runner2", m.listPlayers[0]->parent());
        second.SetActive(false);
        m.listPlayers.push_back(&second);
    };
    LevelFixture level(7, setup);
    // Written before the first frame, in which the manager reads the choice; 1 is the index of the
    // runner appended above.
    level.engine().prefs().SetInt(CharacterManager::CURRENT_CHARACTER_KEY, 1);
    level.Frame();
    SceneObject& chosen = level.Find("Runner2");
    EXPECT_EQ(level.manager().playerObject, &chosen);
    EXPECT_TRUE(chosen.activeInHierarchy());
    // The chosen runner is taken out of its holder, so the holder's active state no longer affects
    // it.
    EXPECT_EQ(chosen.parent(), nullptr);
    EXPECT_EQ(chosen.transform().position(), level.Find("StartPlayer").transform().position());
    EXPECT_FALSE(level.Find("Runner").activeSelf());
    EXPECT_EQ(Time::targetFrameRate(), 30);
}

TEST(StartUp, TheMainMenuOnlyPlacesTheRunner) {
    LevelSetup setup;
    setup.main = true;
    setup.tune = [](GameManager& m) { m.targetFrameRate = 45; };
    LevelFixture level(8, setup);
    StateLog log;
    // Well past the time at which a level would have begun play, so the unchanged state and empty
    // log show that no countdown ran.
    level.RunUntil(7);
    GameManager& m = level.manager();
    EXPECT_EQ(Time::targetFrameRate(), 45);
    EXPECT_TRUE(m.playerObject->activeInHierarchy());
    EXPECT_EQ(m.playerObject->transform().position(), level.Find("StartPlayer").transform().position());
    for (std::vector<SceneObject*>* pool : level.Pools()) EXPECT_TRUE(pool->empty());
    EXPECT_EQ(m.gameState(), GameState::Prepare);
    EXPECT_TRUE(log.changes.empty());
    EXPECT_TRUE(level.Find("Loading").activeSelf()) << "no countdown";
    EXPECT_TRUE(level.Find("FireBall").activeSelf()) << "no fireball watcher";
}

TEST(Watchers, ReleaseTheFireballOnceTheRunnerIsFarEnough) {
    LevelFixture level(9);
    level.Frame();
    GameManager& m = level.manager();
    SceneObject& fireBall = level.Find("FireBall");
    EXPECT_FALSE(fireBall.activeSelf()) << "held back while the runner is near";
    level.Frame(10);
    EXPECT_FALSE(fireBall.activeSelf());
    // Puts the runner exactly maxDistance ahead along z, so the limit itself already counts as far
    // enough; the next frame must release the fireball.
    m.playerObject->transform().SetPosition(fireBall.transform().position() + Vec3{0, 0, m.maxDistance});
    level.Frame();
    EXPECT_TRUE(fireBall.activeSelf());
}

TEST(Watchers, HideTheStartMarkerOnceItHasLeftTheView) {
    LevelFixture level(10);
    level.RunUntil(6);
    SceneObject& marker = level.Find("StartPoint");
    EXPECT_TRUE(marker.activeSelf()) << "still in view";
    // Just past it, looking ahead: a point behind and below maps far above the top.
    Transform& camera = level.Find("Main Camera").transform();
    camera.SetPosition({0, 3, 1});
    camera.SetRotation(Quat::Identity());
    // The marker gets 0.6 seconds, not a single frame, to be hidden after the camera moves.
    level.RunUntil(6.6f);
    EXPECT_FALSE(marker.activeSelf());
}

}  // namespace
}  // namespace vorla

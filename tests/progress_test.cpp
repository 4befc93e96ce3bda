// SPDX-License-Identifier: MIT
// Progress: the run's score and the best score, the coin balance, the coins on the path, and the
// stored character choice.
#include <gtest/gtest.h>

#include <climits>
#include <memory>
#include <optional>
#include <vector>

#include "audio/sound_manager.h"
#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_source.h"
#include "platform/audio/recording_audio_backend.h"
#include "platform/engine.h"
#include "platform/physics/box_collider.h"
#include "platform/prefs.h"
#include "platform/random.h"
#include "platform/scene_registry.h"
#include "progress/coin_controller.h"
#include "progress/coin_manager.h"
#include "progress/score_manager.h"
#include "ui/character_manager.h"

namespace vorla {
namespace {

// At this step a rise lasting one second covers a whole number of frames, and summing eight steps
// gives exactly 1.0 with no rounding drift. The coin tests count frames on that basis.
constexpr float kStep = 0.125f;  // exact in binary: eight frames make one second

// A store the test can look into after the engine has used it.
EngineServices WithPrefs(MemoryPreferences*& out, PrefValues values = {}) {
    // The raw pointer has to be taken before the move, because the unique_ptr is empty afterwards.
    // It stays usable for as long as the engine that receives the services keeps the store.
    auto prefs = std::make_unique<MemoryPreferences>(std::move(values));
    out = prefs.get();
    EngineServices services;
    services.prefs = std::move(prefs);
    return services;
}

// Records what an event raises for as long as it lives.
template <Event<int>* Source>
struct Recorder {
    // Static because Record is subscribed as a plain function and has no object to write to. Each
    // Source gets its own vector, but two live recorders of one event would share it.
    static inline std::vector<int> values;
    static void Record(int v) { values.push_back(v); }
    Recorder() {
        // The vector outlives the recorder, so values from an earlier case would otherwise still
        // be there.
        values.clear();
        Source->Subscribe(&Record);
    }
    // The event has static storage and outlives this object. Without this, the next recorder of
    // the same event would find Record still subscribed.
    ~Recorder() { Source->Unsubscribe(&Record); }
};

// ---- Score and best score ------------------------------------------------------------------------

TEST(Score, BestScoreFollowsTheRunOnlyOncePassed) {
    struct Case {
        // Empty means that no key is stored, which is a different start from a stored 0.
        std::optional<int> storedBest;
        int turns;
        bool hasNewHighScore;
        int highScore;
        std::vector<int> highscoreEvents;
    };
    const Case cases[] = {
        {std::nullopt, 0, false, 0, {}},  // first launch
        {7, 7, false, 7, {}},             // equal to the best is no new best
        {7, 9, true, 9, {8, 9}},          // the eighth turn passes it, the ninth follows
    };
    for (const Case& c : cases) {
        Random::Seed(1);
        PrefValues stored;
        // The key is left out entirely for the first-launch case, so that case exercises the
        // missing-key path.
        if (c.storedBest) stored[ScoreManager::HIGHSCORE] = *c.storedBest;
        MemoryPreferences* prefs = nullptr;
        Engine engine{WithPrefs(prefs, stored)};
        engine.CreateObject("Score").AddComponent<ScoreManager>();
        engine.Frame(kStep);
        ScoreManager& score = *ScoreManager::Instance;
        EXPECT_EQ(score.HighScore(), c.storedBest.value_or(0));
        // Taken after the first frame, so a write made during start-up does not count against the
        // case.
        const auto revisionBefore = prefs->revision();

        // Subscribing after the first frame keeps start-up events out of the lists. As later
        // locals, both recorders are also destroyed before the engine.
        Recorder<&ScoreManager::ScoreUpdated> points;
        Recorder<&ScoreManager::HighscoreUpdated> bests;
        for (int i = 0; i < c.turns; ++i) score.AddScore(1);

        const std::string label = "turns " + std::to_string(c.turns);
        EXPECT_EQ(score.Score(), c.turns) << label;
        EXPECT_EQ(points.values.size(), static_cast<std::size_t>(c.turns)) << label;
        EXPECT_EQ(score.HasNewHighScore(), c.hasNewHighScore) << label;
        EXPECT_EQ(score.HighScore(), c.highScore) << label;
        EXPECT_EQ(bests.values, c.highscoreEvents) << label;
        // With no best-score event, an unchanged revision shows that the store was not touched,
        // even with an equal value. Otherwise the stored best must match, and the fallback of -1
        // cannot be mistaken for a real one.
        if (c.highscoreEvents.empty())
            EXPECT_EQ(prefs->revision(), revisionBefore) << label << ": nothing written";
        else
            EXPECT_EQ(prefs->GetInt(ScoreManager::HIGHSCORE, -1), c.highScore) << label;
    }
}

TEST(Score, AddingNothingAfterPassingClearsTheMarkerAndResetStartsAfresh) {
    Random::Seed(2);
    MemoryPreferences* prefs = nullptr;
    Engine engine{WithPrefs(prefs, {{ScoreManager::HIGHSCORE, 1}})};
    engine.CreateObject("Score").AddComponent<ScoreManager>();
    engine.Frame(kStep);
    ScoreManager& score = *ScoreManager::Instance;
    // With a stored best of 1, the first point only ties it; the second brings the score to 2 and
    // passes it.
    score.AddScore(1);
    score.AddScore(1);
    // Asserted first, because the check after AddScore(0) would prove nothing if the marker had
    // never been set.
    ASSERT_TRUE(score.HasNewHighScore());
    score.AddScore(0);
    EXPECT_FALSE(score.HasNewHighScore()) << "the score now equals the best";

    score.Reset();
    EXPECT_EQ(score.Score(), 0);
    EXPECT_EQ(score.HighScore(), 2) << "read back from the store";
}

// ---- Coin balance and single instances -----------------------------------------------------------

TEST(Coins, BalanceStartsFromTheAuthoredValueAndPersistsInTheStore) {
    Random::Seed(3);
    PrefValues saved;
    {
        MemoryPreferences* prefs = nullptr;
        Engine engine{WithPrefs(prefs)};
        engine.BeginBatch();
        // The authored value is assigned inside the batch, so it is in place before the batch
        // closes and the first frame runs.
        engine.CreateObject("Coins").AddComponent<CoinManager>().initialCoins = 25;
        engine.EndBatch();
        engine.Frame(kStep);
        CoinManager& coins = *CoinManager::Instance;
        EXPECT_EQ(coins.Coins(), 25) << "first launch";

        Recorder<&CoinManager::CoinsUpdated> updates;
        coins.AddCoins(1);
        coins.RemoveCoins(30);  // the caller checks the price; an overdraft is kept as it is
        // From 25, adding 1 gives 26 and removing 30 gives -4. The event carries the new balance,
        // not the change.
        EXPECT_EQ(updates.values, (std::vector<int>{26, -4}));
        // Copied out here because the store goes away with its engine at the end of this block.
        saved = prefs->values();
    }
    EXPECT_EQ(CoinManager::Instance, nullptr) << "released with its engine";

    MemoryPreferences* prefs = nullptr;
    Engine engine{WithPrefs(prefs, saved)};
    engine.BeginBatch();
    // The authored 25 is set again on purpose: reading -4 afterwards shows that a stored balance
    // wins over it, even a negative one.
    engine.CreateObject("Coins").AddComponent<CoinManager>().initialCoins = 25;
    engine.EndBatch();
    engine.Frame(kStep);
    EXPECT_EQ(CoinManager::Instance->Coins(), -4) << "the next program start reads the stored balance";
}

// Builds one of each manager. Loading this scene a second time therefore creates a second set
// beside the survivors of the first.
void BuildProgressScene(Engine& engine) {
    engine.CreateObject("Score").AddComponent<ScoreManager>();
    engine.CreateObject("Coins").AddComponent<CoinManager>();
    engine.CreateObject("Characters").AddComponent<CharacterManager>();
}

TEST(Coins, TheBalanceStopsAtTheLimitsInsteadOfWrapping) {
    struct Case {
        int stored;
        int add;  // negative: removed
        int balance;
    };
    // INT_MAX - 5 plus 50 would end 45 above the range, and INT_MIN + 3 minus 20 would end 17
    // below it; both stop at the limit.
    const Case cases[] = {
        {INT_MAX, 1, INT_MAX},
        {INT_MAX - 5, 50, INT_MAX},
        {INT_MAX, -10, INT_MAX - 10},
        {INT_MIN + 3, -20, INT_MIN},
        {-30, -40, -70},        // an overdraft stays possible
        {0, INT_MIN, INT_MAX},  // removing the most negative amount adds it
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.stored << " + " << c.add);
        MemoryPreferences* prefs = nullptr;
        Engine engine(WithPrefs(prefs, {{"VORLA_COINS", c.stored}}));
        CoinManager& coins = engine.CreateObject("Coins").AddComponent<CoinManager>();
        engine.Frame(kStep);
        // The sign picks the call. INT_MIN needs its own branch because negating it overflows int,
        // which is undefined behaviour.
        if (c.add >= 0)
            coins.AddCoins(c.add);
        else if (c.add == INT_MIN)
            coins.RemoveCoins(INT_MIN);
        else
            coins.RemoveCoins(-c.add);
        EXPECT_EQ(coins.Coins(), c.balance);
        // The stored value is checked as well, so the limit must hold for what the next start
        // reads and not just in memory.
        EXPECT_EQ(prefs->GetInt("VORLA_COINS", 0), c.balance);
    }
}

TEST(Score, TheScoreStopsAtTheTopOfItsRange) {
    MemoryPreferences* prefs = nullptr;
    Engine engine(WithPrefs(prefs, {{"HIGHSCORE", INT_MAX}}));
    ScoreManager& score = engine.CreateObject("Score").AddComponent<ScoreManager>();
    engine.Frame(kStep);
    // This fills the range in one call and only equals the stored best, so no new best is marked.
    // The next point would overflow a plain int addition.
    score.AddScore(INT_MAX);
    score.AddScore(1);
    EXPECT_EQ(score.Score(), INT_MAX);
    EXPECT_EQ(prefs->GetInt("HIGHSCORE", 0), INT_MAX);
    EXPECT_FALSE(score.HasNewHighScore());
}

TEST(Coins, ManagersOutliveASceneLoadAndDuplicatesVanish) {
    Random::Seed(4);
    SceneRegistry::Register({"ProgressTestScene", SceneKind::Demo, &BuildProgressScene});
    Engine engine;
    ASSERT_TRUE(engine.LoadSceneNow("ProgressTestScene"));
    engine.Frame(kStep);
    ScoreManager* score = ScoreManager::Instance;
    CoinManager* coins = CoinManager::Instance;
    CharacterManager* characters = CharacterManager::Instance;
    // Non-zero values tell the surviving managers from freshly built ones.
    score->AddScore(2);
    coins->AddCoins(3);

    engine.LoadScene("ProgressTestScene");
    // Two frames run before the checks, so they see the state after the requested load and after
    // the second set has been removed.
    engine.Frame(kStep);
    engine.Frame(kStep);
    EXPECT_EQ(ScoreManager::Instance, score);
    EXPECT_EQ(CoinManager::Instance, coins);
    EXPECT_EQ(CharacterManager::Instance, characters);
    // Matching Instance pointers alone would not reveal a leftover duplicate object, so the
    // objects are counted by name.
    for (const char* name : {"Score", "Coins", "Characters"}) {
        int count = 0;
        engine.ForEachObject([&](SceneObject& o) { count += o.name() == name; });
        EXPECT_EQ(count, 1) << name << ": the duplicate destroyed its own object";
    }
    EXPECT_EQ(coins->Coins(), 3);
    EXPECT_EQ(score->Score(), 2) << "the finished run stays readable until a level resets it";
}

// ---- Coins on the path ---------------------------------------------------------------------------

struct CoinScene : testing::Test {
    // This and the object pointers below do not own anything; they are valid while the engine
    // lives.
    RecordingAudioBackend* audio = nullptr;
    std::unique_ptr<Engine> engine;
    SceneObject* coin = nullptr;
    SceneObject* player = nullptr;
    SceneObject* enemy = nullptr;

    static EngineServices Recording(RecordingAudioBackend*& out) {
        auto backend = std::make_unique<RecordingAudioBackend>();
        out = backend.get();
        EngineServices services;
        services.audio = std::move(backend);
        return services;
    }

    void SetUp() override {
        // Seeded before the coin exists, so the spin speeds it draws are the same on every run.
        Random::Seed(5);
        engine = std::make_unique<Engine>(Recording(audio));
        engine->BeginBatch();
        engine->CreateObject("Coins").AddComponent<CoinManager>();
        SceneObject& sound = engine->CreateObject("Sound");
        sound.AddComponent<AudioSource>();
        // The clip name must stay "coin", since CoinSounds() finds the pickup sound by it.
        sound.AddComponent<SoundManager>().coin.clip = AudioClip::FromGenerator("coin", 0.5f, 8, 1, {});
        coin = &engine->CreateObject("Coin");
        coin->SetTag("Coin");
        coin->AddComponent<BoxCollider>().isTrigger = true;
        coin->AddComponent<CoinController>();
        coin->transform().SetPosition({0, 2, 0});
        // Runner and enemy get the same collider and parking place, so the tag is what sets them
        // apart for the coin.
        player = Body("Runner", "Player");
        enemy = Body("Enemy", "MiniEnemi");
        engine->EndBatch();
        engine->Frame(kStep);
    }

    SceneObject* Body(const char* name, const char* tag) {
        SceneObject& o = engine->CreateObject(name);
        o.SetTag(tag);
        o.AddComponent<BoxCollider>();
        // Far from the coin at x = 0, so nothing touches it until a test moves a body there.
        o.transform().SetPosition({50, 0, 0});
        return &o;
    }
    CoinController& controller() { return *coin->GetComponent<CoinController>(); }
    float Yaw() const { return coin->transform().eulerAngles().y; }
    int Coins() const { return CoinManager::Instance->Coins(); }
    int CoinSounds() const {
        int n = 0;
        for (const AudioCall& c : audio->calls())
            n += c.kind == AudioCall::Kind::PlayOneShot && c.clip == "coin";
        return n;
    }
    // The spin of one frame: speed degrees about the coin's up axis.
    void ExpectOneFrameOfSpin() {
        const float before = Yaw();
        engine->Frame(kStep);
        float turned = Yaw() - before;
        // Undoes the wrap at a full turn: with a speed of 5, a yaw going from 358 to 3 gives -355,
        // and adding 360 gives 5.
        if (turned < 0) turned += 360;
        EXPECT_NEAR(turned, controller().speed, 1e-3);
    }
};

TEST_F(CoinScene, OnlyTheRunnerTakesACoinThatRisesAndReturnsToTheOrigin) {
    const float speed = controller().speed;
    EXPECT_GE(speed, 4.0f);
    EXPECT_LE(speed, 7.0f);

    enemy->transform().SetPosition(coin->transform().position());
    ExpectOneFrameOfSpin();
    engine->Frame(kStep);
    EXPECT_TRUE(coin->activeSelf());
    EXPECT_EQ(coin->transform().position().y, 2.0f) << "an enemy leaves it where it is";
    EXPECT_EQ(Coins(), 0);
    // Moved away so that the coin counted below can come only from the runner.
    enemy->transform().SetPosition({50, 0, 0});

    player->transform().SetPosition(coin->transform().position());
    engine->Frame(kStep);
    EXPECT_EQ(Coins(), 1);
    EXPECT_EQ(CoinSounds(), 1);
    EXPECT_FALSE(controller().meshCollider->enabled()) << "it cannot be taken twice";
    // The rise starts in the contact frame itself: 10 units over eight frames is 1.25 each, so y
    // is 3.25 here.
    EXPECT_NEAR(coin->transform().position().y, 2.0f + 10.0f / 8, 1e-4);
    // These six frames and the one after them complete the eight that began with the contact
    // frame.
    for (int i = 0; i < 6; ++i) ExpectOneFrameOfSpin();  // it spins on during the rise
    engine->Frame(kStep);
    EXPECT_TRUE(coin->activeSelf());
    EXPECT_NEAR(coin->transform().position().y, 12.0f, 1e-4) << "10 units up after 1 s";
    EXPECT_EQ(Coins(), 1);

    // The ninth frame ends the pickup: the coin is switched off and its transform reset to the
    // origin, not to where it was placed.
    engine->Frame(kStep);
    EXPECT_FALSE(coin->activeSelf());
    EXPECT_EQ(coin->transform().position(), Vec3::Zero());
    EXPECT_EQ(coin->transform().rotation(), Quat::Identity());
}

TEST_F(CoinScene, AReusedCoinSpinsWithAFreshSpeedAndCanBeTakenAgain) {
    player->transform().SetPosition(coin->transform().position());
    // Eight frames of rise, starting with the contact frame, plus the one that switches the coin
    // off.
    for (int i = 0; i < 9; ++i) engine->Frame(kStep);
    ASSERT_FALSE(coin->activeSelf());
    ASSERT_EQ(Coins(), 1);
    // Kept as a copy, because reactivation replaces the controller's value.
    const float firstSpeed = controller().speed;

    // The two are parted before reactivation, so the spin can be checked without another pickup.
    player->transform().SetPosition({50, 0, 0});
    coin->transform().SetPosition({0, 2, 10});
    coin->SetActive(true);  // as the pool places it
    // No frame has run since SetActive, so the new speed and the enabled collider must come from
    // the activation itself.
    EXPECT_NE(controller().speed, firstSpeed);
    EXPECT_TRUE(controller().meshCollider->enabled());
    ExpectOneFrameOfSpin();

    player->transform().SetPosition(coin->transform().position());
    engine->Frame(kStep);
    EXPECT_EQ(Coins(), 2);
}

// ---- The stored character choice -----------------------------------------------------------------

struct CountingPrefs : MemoryPreferences {
    int flushes = 0;
    // Counts the call instead of passing it to the base class.
    void Flush() override { ++flushes; }
};

TEST(Characters, TheChoiceIsStoredAndSavedAtOnce) {
    Random::Seed(6);
    auto store = std::make_unique<CountingPrefs>();
    // Moving the unique_ptr hands over the same object, so this reference stays valid while the
    // engine holds the store.
    CountingPrefs& prefs = *store;
    EngineServices services;
    services.prefs = std::move(store);
    Engine engine{std::move(services)};
    CharacterManager& characters = engine.CreateObject("Characters").AddComponent<CharacterManager>();
    EXPECT_EQ(characters.CurrentCharacterIndex(), 0) << "nothing stored yet";

    characters.SetCurrentCharacterIndex(2);
    // Checked with no frame in between: the setter itself must flush, and exactly once.
    EXPECT_EQ(prefs.flushes, 1);
    EXPECT_EQ(prefs.GetInt(CharacterManager::CURRENT_CHARACTER_KEY, -1), 2);
    EXPECT_EQ(characters.CurrentCharacterIndex(), 2);
}

}  // namespace
}  // namespace vorla
